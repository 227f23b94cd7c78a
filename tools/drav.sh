# drav.sh: run DRAV and stay in the directory it leaves you in.
#
# A program cannot change the directory of the shell that started it, so
# DRAV writes the directory it leaves you in (Exit: where you started it;
# Quit: the directory shown) into the file named by DRAV_LASTDIR, and this
# function changes to it afterwards. Source it from ~/.bashrc, ~/.zshrc or
# ~/.profile (sh, bash, zsh):
#
#     . /usr/local/share/drav/drav.sh
drav() {
    _drav_last=$(mktemp "${TMPDIR:-/tmp}/drav-lastdir.XXXXXX") || { command drav "$@"; return; }
    DRAV_LASTDIR=$_drav_last command drav "$@"
    _drav_status=$?
    if [ -s "$_drav_last" ]; then
        _drav_dir=$(cat "$_drav_last")
        if [ -d "$_drav_dir" ] && [ "$_drav_dir" != "$PWD" ]; then
            cd -- "$_drav_dir" || :
        fi
    fi
    rm -f -- "$_drav_last"
    unset _drav_last _drav_dir
    return $_drav_status
}

// Children started with posix_spawn get the signal dispositions a program
// expects. DRAV ignores SIGPIPE and SIGXFSZ (a failed write is reported, not
// fatal) and catches the terminal's signals; an ignored signal would stay
// ignored across exec, so a printing command fed through a pipe would never
// die of a closed pipe or of a file size limit.
#pragma once

#include <signal.h>
#include <spawn.h>

namespace drav {

inline void spawn_with_default_signals(posix_spawnattr_t& attr) {
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
}

}  // namespace drav

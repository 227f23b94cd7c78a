#include "external/template_expansion.h"

#include <vector>

#include "external/command_words.h"
#include "external/run_program.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "tui/boxes.h"

namespace drav {

namespace {

constexpr int PASSWORD_LENGTH = 39;  // the "%e" prompt's field

// The command text as runs of template text and substituted values. Codes
// are looked for in the template text only, so nothing a value holds can
// act as a code.
struct Piece {
    std::string text;
    bool value = false;
    ValueKind kind = ValueKind::text;
};
using Pieces = std::vector<Piece>;

// Replaces every occurrence of code in the template text of the pieces by
// the value make() gives (nullopt-free: make returns false to stop).
template <typename Make>
bool replace_code(Pieces& pieces, const std::string& code, Make make) {
    Pieces out;
    for (Piece& p : pieces) {
        if (p.value) {
            out.push_back(std::move(p));
            continue;
        }
        size_t from = 0;
        for (;;) {
            size_t at = p.text.find(code, from);
            if (at == std::string::npos) break;
            out.push_back({p.text.substr(from, at - from)});
            Piece v;
            if (!make(v)) return false;
            out.push_back(std::move(v));
            from = at + code.size();
        }
        out.push_back({p.text.substr(from)});
    }
    pieces.clear();
    for (Piece& p : out)
        if (p.value || !p.text.empty()) pieces.push_back(std::move(p));
    return true;
}

Piece value_piece(const std::string& text, ValueKind kind) { return Piece{text, true, kind}; }

std::string name_stem(const std::string& name) {
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string written(const Piece& p, const TemplateEnvironment& env, bool interpreter, bool quote) {
    if (!p.value) return p.text;
    std::string v = env.convert ? env.convert(p.text, p.kind) : p.text;
    if (!quote || !env.quote_values) return v;
    if (v.empty()) return v;
    return interpreter ? quote_for_shell(v) : quote_for_command_tail(v);
}

}  // namespace

void expand_template(const std::string& tmpl, const TemplateValues& values, const TemplateEnvironment& env,
                     const std::function<void(const ExpandedCommand&)>& run) {
    Pieces remaining;
    if (!tmpl.empty()) remaining.push_back({tmpl});
    while (!remaining.empty()) {
        Pieces cmd = std::move(remaining);
        remaining.clear();
        ExpandedCommand out;
        out.swap = env.swap_enabled;

        bool interpreter = false;
        if (!cmd.front().value && !cmd.front().text.empty() && cmd.front().text[0] == '*') {
            interpreter = true;
            cmd.front().text.erase(0, 1);
        }
        replace_code(cmd, "%d", [&](Piece& v) {
            v = value_piece(env.copy_target, ValueKind::path);
            return true;
        });
        // The command ends at the first separator; the rest is the next one.
        for (size_t i = 0; i < cmd.size(); ++i) {
            if (cmd[i].value) continue;
            size_t at = cmd[i].text.find("%^");
            if (at == std::string::npos) continue;
            std::string after = cmd[i].text.substr(at + 2);
            if (!after.empty()) remaining.push_back({after});
            remaining.insert(remaining.end(), cmd.begin() + static_cast<long>(i) + 1, cmd.end());
            cmd[i].text.resize(at);
            cmd.resize(i + 1);
            break;
        }

        bool cancelled = false;
        replace_code(cmd, "%:", [&](Piece& v) {
            v = value_piece(values.directory, ValueKind::path);
            return true;
        });
        replace_code(cmd, "%e", [&](Piece& v) {
            std::string password;
            std::string prompt = values.name + " is encrypted - Password?";
            if (!env.ask_password || !env.ask_password(prompt, password)) {
                cancelled = true;
                return false;
            }
            v = value_piece(password, ValueKind::text);
            return true;
        });
        if (cancelled) return;
        replace_code(cmd, "%a", [&](Piece& v) {
            v = value_piece(values.archive, ValueKind::path);
            return true;
        });
        replace_code(cmd, "%.", [&](Piece& v) {
            v = value_piece(name_stem(values.name), values.name_kind);
            return true;
        });
        replace_code(cmd, "%p", [&](Piece& v) {
            out.pause = true;
            v = value_piece("", ValueKind::text);
            return true;
        });
        replace_code(cmd, "%ns", [&](Piece& v) {
            out.swap = false;
            v = value_piece("", ValueKind::text);
            return true;
        });
        replace_code(cmd, "%s", [&](Piece& v) {
            out.swap = true;
            v = value_piece("", ValueKind::text);
            return true;
        });
        replace_code(cmd, "%", [&](Piece& v) {
            v = value_piece(values.name, values.name_kind);
            return true;
        });

        if (interpreter) {
            out.program = env.comspec;
            out.arguments = " /c ";
            for (const Piece& p : cmd) out.arguments += written(p, env, true, true);
        } else {
            // The program name runs to the first blank of the template text;
            // a value inside it belongs to the name whole.
            size_t i = 0;
            for (; i < cmd.size(); ++i) {
                if (!cmd[i].value) {
                    size_t blank = cmd[i].text.find(' ');
                    if (blank != std::string::npos) {
                        out.program += cmd[i].text.substr(0, blank);
                        out.arguments = cmd[i].text.substr(blank);
                        ++i;
                        break;
                    }
                }
                out.program += written(cmd[i], env, false, false);
            }
            for (; i < cmd.size(); ++i) out.arguments += written(cmd[i], env, false, true);
        }
        run(out);
    }
}

}  // namespace drav

namespace drav {

namespace {

// The host path of a DOS path value; a trailing separator stays one.
std::string host_value(Platform& p, const std::string& value) {
    if (value.empty() || value[0] == '/') return value;
    std::string host;
    if (p.host_path(value, host) != 0) return value;
    char last = value.back();
    if ((last == '\\' || last == '/' || last == ':') && (host.empty() || host.back() != '/')) host += '/';
    return host;
}

}  // namespace

TemplateEnvironment shell_template_environment(AppState& app) {
    TemplateEnvironment env;
    env.copy_target = app.copy_target;
    env.comspec = app.platform.command_interpreter();
    env.swap_enabled = app.config.option(OPT_SWAP_ENABLED);
    env.quote_values = true;
    Platform& p = app.platform;
    env.convert = [&p](const std::string& value, ValueKind kind) -> std::string {
        switch (kind) {
        case ValueKind::path: return host_value(p, value);
        case ValueKind::name:
            // A file name that begins with "-" must not be taken for an option.
            return !value.empty() && value[0] == '-' ? "./" + value : value;
        case ValueKind::member:
        case ValueKind::text: break;
        }
        return value;
    };
    Tui* t = app.tui;
    env.ask_password = [t](const std::string& prompt, std::string& password) {
        if (!t) return false;
        password.clear();
        return input_host_prompt(*t, prompt, password, PASSWORD_LENGTH, true) == PromptResult::Enter;
    };
    return env;
}

int expand_and_run(AppState& app, const std::string& tmpl, const TemplateValues& values) {
    TemplateEnvironment env = shell_template_environment(app);
    int failed = 0;
    // Templates are typed on the screen and kept in the configuration in
    // code page 437; the host programs they run take UTF-8, as the values
    // put into them already are.
    expand_template(cp437_to_utf8(tmpl), values, env, [&app, &failed](const ExpandedCommand& c) {
        int status = run_program(app, c.program, c.arguments, c.pause, c.swap);
        if (failed == 0 && status > 0) failed = status;
    });
    return failed;
}

}  // namespace drav

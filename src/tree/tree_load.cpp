// Loading the tree of a drive for the window: keep it, read the cache, or
// scan with a waiting window that shows how far the scan has come and lets
// Esc stop it.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/platform.h"
#include "shell/app_state.h"
#include "tree/tree.h"
#include "tree/tree_window.h"
#include "tui/keyboard_mouse.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

constexpr uint32_t PROGRESS_INTERVAL_MS = 100;

bool fixed_drive(Platform& p, char letter) { return p.is_drive_fixed(letter - 'A' + 1) == 1; }

// Scans with the waiting window: "wait - reading directories" and the count
// so far; Esc or Ctrl+Break stops the scan.
void scan_with_window(AppState& app, char letter) {
    TreeState& tree = app.tree;
    std::string root = std::string(1, letter) + ":\\";
    if (!app.tui) {
        tree_scan_drive(app.platform, tree, root);
        return;
    }
    Tui& t = *app.tui;
    TextState saved = save_text_state(t);
    full_screen_window(t);
    ScreenWindow w;
    bool opened = open_window(t, 23, 10, 57, 14, w) == 0;
    if (opened) {
        frame_box(t);
        put_text(t, "\n   wait - reading directories");
        t.console.flush();
    }
    uint32_t shown_at = t.console.ticks_ms();
    tree_scan_drive(app.platform, tree, root, [&](int directories) {
        uint32_t now = t.console.ticks_ms();
        if (opened && now - shown_at >= PROGRESS_INTERVAL_MS) {
            shown_at = now;
            char text[40];
            std::snprintf(text, sizeof text, "   %d directories", directories);
            goto_xy(t, 1, 3);
            put_clipped(t, text);
            clear_to_eol(t);
            t.console.flush();
        }
        if (poll_abort(t)) {
            t.abort_requested = false;
            return false;
        }
        // Esc stops the scan; the keys typed ahead of it stay for the window.
        auto esc = std::find(t.keys.begin(), t.keys.end(), KEY_ESC);
        if (esc == t.keys.end()) return true;
        t.keys.erase(esc);
        return false;
    });
    if (opened) {
        unframe_window(t);
        close_window(t, w);
    }
    restore_text_state(t, saved);
}

}  // namespace

void tree_load(AppState& app, char letter) {
    TreeState& tree = app.tree;
    Platform& p = app.platform;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (tree.count() > 0 && tree.drive() == letter && tree.complete) return;

    tree_clear(tree);
    if (tree_cache_read(p, tree, letter) == 0) {
        tree_build_lines(tree);
    } else {
        scan_with_window(app, letter);
        if (tree.complete && fixed_drive(p, letter)) tree_cache_write(p, tree);
    }
    scroll_list_init(tree.list, [&app](int index, bool highlighted) { tree_draw_line(app, index, highlighted); },
                     tree_list_page(app), tree.count() - 1);
}

void tree_invalidate(AppState& app, char letter) {
    Platform& p = app.platform;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (letter < 'A' || letter > 'Z') return;
    if (app.tree.drive() == letter) tree_clear(app.tree);
    if (fixed_drive(p, letter)) p.delete_file(tree_cache_name(p, letter));
}

void tree_invalidate_path(AppState& app, const std::string& path) {
    std::string dos = path;
    if (!path.empty() && path[0] == '/' && app.platform.dos_path_of_host(path, dos) != DOS_OK) return;
    if (dos.size() >= 2 && dos[1] == ':') tree_invalidate(app, dos[0]);
}

}  // namespace drav

"""Checks that every function the GTK glue hands to GTK, GLib or WebKit runs its body through guard_callback.

It finds each function pointer given to a registration call (signals, idle and
timeout sources, URI schemes, header walks, destroy notifies, action entries,
type registration and class vfuncs). Such an argument must be a function
defined in src/shell/gtk whose body calls guard_callback, or a function of the
C libraries themselves. Lambdas are refused there, so that every callback has
a name the check can follow. As a net for registration calls the list lacks,
every function of the glue that takes a gpointer or a GClosure is checked too.
"""

import os
import re
import sys

# Registration call -> positions of its function-pointer arguments.
REGISTRATIONS = {
    "g_signal_connect": [2],
    "g_signal_connect_after": [2],
    "g_signal_connect_swapped": [2],
    "g_signal_connect_data": [2, 4],
    "g_signal_connect_object": [2],
    "g_idle_add": [0],
    "g_idle_add_full": [1, 3],
    "g_idle_add_once": [0],
    "g_timeout_add": [1],
    "g_timeout_add_full": [2, 4],
    "g_timeout_add_seconds": [1],
    "g_timeout_add_seconds_full": [2, 4],
    "g_timeout_add_once": [1],
    "g_source_set_callback": [1, 3],
    "g_object_set_data_full": [3],
    "g_object_weak_ref": [1],
    "g_type_register_static_simple": [3, 5],
    "webkit_web_context_register_uri_scheme": [2, 4],
    "webkit_web_view_evaluate_javascript": [6],
    "webkit_web_view_run_javascript": [2],
    "soup_message_headers_foreach": [1],
    "g_list_foreach": [1],
    "g_hash_table_foreach": [1],
    "gtk_container_foreach": [1],
}
GUARD = "guard_callback("
IDENTIFIER = re.compile(r"^[A-Za-z_][\w:]*$")


def call_arguments(text, open_paren):
    """The top-level arguments of the call whose "(" is at `open_paren`."""
    args, depth, start = [], 0, open_paren + 1
    for index in range(open_paren, len(text)):
        char = text[index]
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:index].strip())
                return args
        elif char == "," and depth == 1:
            args.append(text[start:index].strip())
            start = index + 1
    return args


def strip_casts(arg):
    arg = arg.strip()
    while True:
        match = re.match(r"^(?:G_CALLBACK|G_SOURCE_FUNC|reinterpret_cast<[^>]*>|static_cast<[^>]*>)\s*\((.*)\)$", arg,
                         re.DOTALL)
        if not match:
            return arg.lstrip("&").strip()
        arg = match.group(1).strip()


def function_bodies(text):
    """name -> body of each function defined in `text` (plain or Class::member)."""
    bodies = {}
    # Definitions start at the line's start: the glue defines no callback inside a class body.
    for match in re.finditer(r"^(?=\w)[\w:*&<> ]*?\b([A-Za-z_][\w:]*)\(([^;{}]*)\)\s*(?:const\s*)?(?:noexcept\s*)?\{",
                             text, re.MULTILINE):
        name, params = match.group(1), match.group(2)
        if name in ("if", "for", "while", "switch", "return"):
            continue
        depth, index = 1, match.end()
        while depth and index < len(text):
            depth += {"{": 1, "}": -1}.get(text[index], 0)
            index += 1
        body = text[match.end():index - 1]
        bodies[name] = (params, body)
        bodies.setdefault(name.split("::")[-1], (params, body))
    return bodies


def main(glue_folder):
    texts = {}
    for name in sorted(os.listdir(glue_folder)):
        if name.endswith((".cpp", ".h")):
            with open(os.path.join(glue_folder, name), encoding="utf-8") as source:
                texts[name] = source.read()
    bodies = {}
    for text in texts.values():
        bodies.update(function_bodies(text))

    problems, callbacks = [], set()
    for file_name, text in texts.items():
        for call, positions in REGISTRATIONS.items():
            for match in re.finditer(r"\b" + call + r"\s*\(", text):
                args = call_arguments(text, match.end() - 1)
                line = text.count("\n", 0, match.start()) + 1
                for position in positions:
                    if position >= len(args):
                        continue
                    target = strip_casts(args[position])
                    if target in ("nullptr", "NULL", "0"):
                        continue
                    if not IDENTIFIER.match(target):
                        problems.append(f"{file_name}:{line}: {call} is given `{target[:40]}`, not a named callback")
                        continue
                    callbacks.add((target, f"{file_name}:{line}"))
        # G_CALLBACK anywhere, and functions put into a class's vfuncs.
        for match in re.finditer(r"G_CALLBACK\s*\(\s*([\w:]+)\s*\)", text):
            callbacks.add((match.group(1), f"{file_name}:{text.count(chr(10), 0, match.start()) + 1}"))
        for match in re.finditer(r"_CLASS\([^)]*\)->\w+\s*=\s*([\w:]+)\s*;", text):
            callbacks.add((match.group(1), f"{file_name}:{text.count(chr(10), 0, match.start()) + 1}"))
        # Action entries: the activate member of each GActionEntry.
        for match in re.finditer(r"\.activate\s*=\s*([\w:]+)", text):
            callbacks.add((match.group(1), f"{file_name}:{text.count(chr(10), 0, match.start()) + 1}"))
        # Lambdas shaped like C callbacks have no name to follow.
        for match in re.finditer(r"\[[^\]]*\]\s*\(([^)]*)\)", text):
            if re.search(r"\b(gpointer|GClosure)\b", match.group(1)):
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"{file_name}:{line}: a lambda taking a gpointer; give the callback a name")

    for name, params_body in bodies.items():
        params, _ = params_body
        if re.search(r"\b(gpointer|GClosure)\b", params) and "::" not in name:
            callbacks.add((name, "takes a gpointer"))

    for name, where in sorted(callbacks):
        if name not in bodies:
            continue  # a function of the C libraries (gtk_widget_destroy, g_object_unref, ...)
        if GUARD not in bodies[name][1]:
            problems.append(f"{where}: {name} does not run its body through {GUARD[:-1]}")

    for problem in problems:
        print(problem)
    ours = sorted({name for name, _ in callbacks if name in bodies})
    print(f"{len(ours)} callbacks of the glue, each through the guard: {', '.join(ours)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

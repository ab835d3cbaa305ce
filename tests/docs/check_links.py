#!/usr/bin/env python3
"""Checks the relative links and pictures of the project's Markdown pages.

Pages: README.md, every docs/**/*.md and every folder's readme.md (build
folders and .git left out). In each page every `[text](target)`,
`![alt](target)` and `[name]: target` outside code is looked at; a target
with a scheme (https:, mailto:) is left alone. A relative target must name
a file or folder that exists, and a `#anchor` (on its own: the page
itself) must be one that a heading of the target page makes, by GitHub's
rules: the heading's text without its Markdown, lower case, every
character that is no letter, digit, mark, space, '-' or '_' dropped,
spaces made '-', and a repeated anchor numbered "-1", "-2" ...

Usage: check_links.py ROOT   Exit status 0 when every link holds, 1 otherwise.
"""
import pathlib
import re
import sys
import unicodedata
from urllib.parse import unquote

SKIPPED = {"build", ".git", "node_modules"}
FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)[ \t#]*$")
INLINE = re.compile(r"(!?)\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*(<[^>]*>|[^)\s]*)(?:\s+(?:\"[^\"]*\"|'[^']*'))?\s*\)")
DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)", re.M)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)


def pages(root):
    found = []
    for path in sorted(root.rglob("*.md")):
        parts = path.relative_to(root).parts
        if any(p in SKIPPED for p in parts):
            continue
        if parts == ("README.md",) or parts[0] == "docs" or path.name == "readme.md":
            found.append(path)
    return found


def without_code(text):
    """The page with fenced blocks and code spans blanked, lines kept."""
    lines, fence = [], None
    for line in text.split("\n"):
        match = FENCE.match(line)
        if fence:
            if match and match.group(1)[0] == fence[0] and len(match.group(1)) >= len(fence):
                fence = None
            lines.append("")
        elif match:
            fence = match.group(1)
            lines.append("")
        else:
            lines.append(line)
    text = "\n".join(lines)
    return CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def heading_text(raw):
    """What GitHub shows of a heading: links as their text, no emphasis or code marks."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", raw)
    text = re.sub(r"<[^>]+>", "", text)
    return text.replace("`", "").replace("*", "")


def slug(raw):
    out = []
    for ch in heading_text(raw).strip().lower():
        if ch in " -_":
            out.append("-" if ch == " " else ch)
        elif unicodedata.category(ch)[0] in "LMN":
            out.append(ch)
    return "".join(out)


def anchors(path, cache={}):
    if path not in cache:
        made, seen = set(), {}
        fence = None
        for line in path.read_text(encoding="utf-8").split("\n"):
            match = FENCE.match(line)
            if fence:
                if match and match.group(1)[0] == fence[0]:
                    fence = None
                continue
            if match:
                fence = match.group(1)
                continue
            heading = HEADING.match(line)
            if heading:
                base = slug(heading.group(2))
                n = seen.get(base, 0)
                seen[base] = n + 1
                made.add(base if n == 0 else f"{base}-{n}")
        cache[path] = made
    return cache[path]


def links(text):
    """(line, target) of every link and picture outside code."""
    clean = without_code(text)
    for pattern in (INLINE, DEFINITION):
        for match in pattern.finditer(clean):
            target = match.group(3) if pattern is INLINE else match.group(1)
            yield clean.count("\n", 0, match.start()) + 1, target.strip("<>")


def check(root):
    problems, count = [], 0
    for page in pages(root):
        for line, target in links(page.read_text(encoding="utf-8")):
            if not target or SCHEME.match(target) or target.startswith("//"):
                continue
            count += 1
            where = f"{page.relative_to(root)}:{line}: {target}"
            file_name, anchor = (target.split("#", 1) + [""])[:2]
            dest = (page.parent / unquote(file_name)).resolve() if file_name else page
            if not dest.exists():
                problems.append(f"{where}: no such file")
                continue
            if anchor and dest.is_file() and dest.suffix.lower() == ".md":
                if unquote(anchor).lower() not in anchors(dest):
                    problems.append(f"{where}: no heading of {dest.relative_to(root)} makes #{anchor}")
    return problems, count


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    problems, count = check(root)
    for problem in problems:
        print(problem)
    print(f"{count} relative links in {len(pages(root))} pages, {len(problems)} broken")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

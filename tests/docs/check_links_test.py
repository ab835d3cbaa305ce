#!/usr/bin/env python3
"""check_links.py on small trees: links, pictures and anchors that hold
pass; a planted missing file, missing picture or anchor no heading makes
fails and is named; links in code and to other sites are left alone."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(sys.argv[1]).resolve()


def tree(files):
    root = pathlib.Path(tempfile.mkdtemp())
    for name, content in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        if isinstance(content, bytes):
            (root / name).write_bytes(content)
        else:
            (root / name).write_text(content, encoding="utf-8")
    return root


def run(root):
    done = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
    return done.returncode, done.stdout


BASE = {
    "README.md": "# Top\n\nSee [the guide](docs/guide/ja.md#データ取得) and [usage](docs/cli.md#usage-and-options).\n"
                 "![main](docs/shots/main.png)\n",
    "docs/cli.md": "# Tool\n\n## Usage and options\n\n## `watch` as a service (Linux)\n\n## Usage and options\n",
    "docs/guide/ja.md": "# 利用者ガイド\n\n## データ取得\n\n## 保存 (CSV、Excel)\n\n[戻る](../../README.md#top)\n",
    "docs/shots/main.png": b"\x89PNG",
    "src/readme.md": "# src/\n\nSee [the tool](../docs/cli.md).\n",
}

CASES = [
    # (name, files added to BASE, expected exit, texts the output must hold)
    ("links, pictures and anchors that hold pass", {}, 0, ["5 relative links in 4 pages, 0 broken"]),
    ("GitHub's anchors: code marks, punctuation, Japanese, repeats",
     {"docs/a.md": "[a](cli.md#watch-as-a-service-linux) [b](cli.md#usage-and-options-1) "
                   "[c](guide/ja.md#保存-csvexcel) [d](#here)\n\n## Here\n"},
     0, ["0 broken"]),
    ("a planted link to a missing page fails",
     {"docs/a.md": "# A\n\nSee\n[the missing\npage](gone.md).\n"},
     1, ["docs/a.md:4: gone.md: no such file", "1 broken"]),
    ("a planted missing picture in a folder readme fails",
     {"src/readme.md": "# src/\n\n![shot](../docs/shots/none.png)\n"},
     1, ["src/readme.md:3: ../docs/shots/none.png: no such file"]),
    ("a planted anchor no heading makes fails",
     {"docs/a.md": "[x](cli.md#usage-and-options-2)\n\n[y](#nowhere)\n"},
     1, ["docs/a.md:1: cli.md#usage-and-options-2: no heading of docs/cli.md makes #usage-and-options-2",
         "docs/a.md:3: #nowhere: no heading of docs/a.md makes #nowhere", "2 broken"]),
    ("code, other sites and pages outside the checked set are left alone",
     {"docs/a.md": "`[x](gone.md)`\n\n```\n[y](gone.md)\n```\n\n[z](https://example.invalid/x.md) "
                   "[m](mailto:a@example.invalid)\n",
      "src/notes.md": "[w](gone.md)\n"},
     0, ["0 broken"]),
    ("a reference definition is checked",
     {"docs/a.md": "See [the page][p].\n\n[p]: missing.md\n"},
     1, ["docs/a.md:3: missing.md: no such file"]),
]


def main():
    failures = []
    for name, files, expected, texts in CASES:
        code, out = run(tree({**BASE, **files}))
        if code != expected or any(t not in out for t in texts):
            failures.append(f"{name}: exit {code} (expected {expected}), output:\n{out}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

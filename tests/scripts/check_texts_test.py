#!/usr/bin/env python3
"""scripts/check-texts on small trees: it passes when every Japanese text
has its English form and fails, naming the text, on a planted one that has
none, on an English form that is still Japanese and on a key given twice."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

CATALOGUE = '''
constexpr auto kTexts = std::to_array<TextPair>({
    {"閉じる", "Close"},
    {"端末の蓄積データは%%d件です。\\r\\n先頭の%%d件を取得しました。",
     "The terminal holds %%d records.\\r\\n" "The first %%d were downloaded."},
    {"日本語", "日本語"},
%s});
'''

WINDOW = '''// "データ取得" in a comment is no text.
/* nor "中止" here */
const char* kClose = "閉じる";
const char* kUrl = "postgresql://x"; const char* kAfter = "Close";
const char* kMore = "端末の蓄積データは%%d件です。\\r\\n"
                    "先頭の%%d件を取得しました。";
const char kQuote = '"';
const char* kNothing = "—";
%s
'''

CASES = [
    # name, extra catalogue lines, extra source lines, expected exit, words the output must hold
    ("every text translated", "", "", 0, []),
    ("a planted untranslated text", "", 'const char* kPlanted = "未翻訳の文言";', 1,
     ["windows/window.cpp:9", "未翻訳の文言"]),
    ("an English form left in Japanese", '    {"中止", "中止"},\n', "", 1, ["中止", "not English"]),
    ("an empty English form", '    {"中止", ""},\n', "", 1, ["中止", "empty"]),
    ("a key given twice", '    {"閉じる", "Shut"},\n', "", 1, ["閉じる", "twice"]),
]


def run(extra_catalogue, extra_source):
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        (root / "text").mkdir()
        (root / "windows").mkdir()
        (root / "text/english_texts.cpp").write_text(CATALOGUE % extra_catalogue, encoding="utf-8")
        (root / "windows/window.cpp").write_text(WINDOW % extra_source, encoding="utf-8")
        return subprocess.run([sys.executable, CHECK, str(root)], capture_output=True, text=True)


failures = []
for name, extra_catalogue, extra_source, expected, words in CASES:
    result = run(extra_catalogue, extra_source)
    if result.returncode != expected:
        failures.append(f"{name}: exit {result.returncode}, expected {expected}: {result.stderr}")
    for word in words:
        if word not in result.stderr:
            failures.append(f"{name}: {word!r} not in {result.stderr!r}")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)

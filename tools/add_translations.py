#!/usr/bin/env python3
"""Adds or updates texts in every resources/translations/Language_*.ts file.

Input: a JSON file holding a list of entries
    {"context": "QSettingDialog", "source": "设置",
     "translations": {"en": "Settings", "ja": "...", ...}}
with a translation for each of the 13 languages other than zh_CN (zh_CN repeats the source).
An entry whose context and source already stand in a file replaces that message's translation;
a new one is appended to its context (a new context goes in name order). Files are rewritten in
lupdate's own layout, under a lock, so several changes may run this at the same time.

    tools/add_translations.py texts.json
    tools/add_translations.py --check      # every message of every file is translated
"""
import fcntl
import json
import os
import sys
import xml.etree.ElementTree as ET

LANGUAGES = ["en", "ja", "ru", "de", "es", "pt", "fr", "it", "pl", "cs", "uk", "nl", "zh_TW", "zh_CN"]
TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TS_DIR = os.path.join(TOP, "resources", "translations")


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def read_ts(path):
    """Returns (attributes of <TS>, [(context name, [(source, translation, unfinished)])])."""
    root = ET.parse(path).getroot()
    contexts = []
    for ctx in root.findall("context"):
        messages = []
        for msg in ctx.findall("message"):
            tr = msg.find("translation")
            unfinished = tr is not None and tr.get("type") == "unfinished"
            messages.append((msg.findtext("source") or "", (tr.text or "") if tr is not None else "",
                             unfinished))
        contexts.append([ctx.findtext("name") or "", messages])
    return dict(root.attrib), contexts


def write_ts(path, attrs, contexts):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
           '<TS version="%s" language="%s" sourcelanguage="%s">'
           % (attrs.get("version", "2.1"), attrs["language"], attrs.get("sourcelanguage", "zh_CN"))]
    for name, messages in contexts:
        out.append("<context>")
        out.append("    <name>%s</name>" % escape(name))
        for source, translation, unfinished in messages:
            out.append("    <message>")
            out.append("        <source>%s</source>" % escape(source))
            kind = ' type="unfinished"' if unfinished else ""
            out.append("        <translation%s>%s</translation>" % (kind, escape(translation)))
            out.append("    </message>")
        out.append("</context>")
    out.append("</TS>")
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, path)


def merge(entries):
    for e in entries:
        missing = [l for l in LANGUAGES if l != "zh_CN" and not e.get("translations", {}).get(l)]
        if missing:
            sys.exit("%s / %s: no translation for %s" % (e["context"], e["source"], ", ".join(missing)))
    for lang in LANGUAGES:
        path = os.path.join(TS_DIR, "Language_%s.ts" % lang)
        attrs, contexts = read_ts(path)
        for e in entries:
            text = e["source"] if lang == "zh_CN" else e["translations"][lang]
            ctx = next((c for c in contexts if c[0] == e["context"]), None)
            if ctx is None:
                ctx = [e["context"], []]
                pos = next((i for i, c in enumerate(contexts) if c[0] > e["context"]), len(contexts))
                contexts.insert(pos, ctx)
            for i, (source, _, _) in enumerate(ctx[1]):
                if source == e["source"]:
                    ctx[1][i] = (source, text, False)
                    break
            else:
                ctx[1].append((e["source"], text, False))
        write_ts(path, attrs, contexts)


def check():
    bad = 0
    for lang in LANGUAGES:
        path = os.path.join(TS_DIR, "Language_%s.ts" % lang)
        _, contexts = read_ts(path)
        for name, messages in contexts:
            for source, translation, unfinished in messages:
                if unfinished or not translation:
                    print("%s: %s / %s is not translated" % (lang, name, source))
                    bad += 1
    return bad == 0


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(os.path.join(TS_DIR, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if sys.argv[1] == "--check":
            sys.exit(0 if check() else 1)
        with open(sys.argv[1], encoding="utf-8") as f:
            merge(json.load(f))


if __name__ == "__main__":
    main()

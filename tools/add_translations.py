#!/usr/bin/env python3
"""Adds or updates texts in every resources/translations/Language_*.ts file.

Input: a JSON file holding a list of entries
    {"context": "QSettingDialog", "source": "设置",
     "translations": {"en": "Settings", "ja": "...", ...}}
with a translation for each of the 13 languages other than zh_CN (zh_CN repeats the source,
unless the entry gives a "zh_CN" text for a source that is not Chinese).
A text counted by tr(source, nullptr, n) holds "%n" and carries "numerus": true; each of its
translations is then a list of the language's plural forms in Qt's order (one for ja, zh_TW and
zh_CN; singular and plural for en, de, es, pt, fr, it and nl; one, few and many for ru, uk, pl
and cs).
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


# Number of plural forms Qt uses for each language.
PLURAL_FORMS = {"ja": 1, "zh_TW": 1, "zh_CN": 1, "ru": 3, "uk": 3, "pl": 3, "cs": 3}


def plural_forms(lang):
    return PLURAL_FORMS.get(lang, 2)


def read_ts(path):
    """Returns (attributes of <TS>, [(context name, [(source, translation, unfinished)])]).
    The translation of a counted text is a list of its plural forms."""
    root = ET.parse(path).getroot()
    contexts = []
    for ctx in root.findall("context"):
        messages = []
        for msg in ctx.findall("message"):
            tr = msg.find("translation")
            unfinished = tr is not None and tr.get("type") == "unfinished"
            if msg.get("numerus") == "yes":
                text = [f.text or "" for f in tr.findall("numerusform")] if tr is not None else []
            else:
                text = (tr.text or "") if tr is not None else ""
            messages.append((msg.findtext("source") or "", text, unfinished))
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
            kind = ' type="unfinished"' if unfinished else ""
            if isinstance(translation, list):
                out.append('    <message numerus="yes">')
                out.append("        <source>%s</source>" % escape(source))
                out.append("        <translation%s>" % kind)
                for form in translation:
                    out.append("            <numerusform>%s</numerusform>" % escape(form))
                out.append("        </translation>")
            else:
                out.append("    <message>")
                out.append("        <source>%s</source>" % escape(source))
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
        if e.get("numerus"):
            wrong = [l for l in LANGUAGES if l != "zh_CN" and (
                not isinstance(e["translations"][l], list) or
                len(e["translations"][l]) != plural_forms(l) or
                not all("%n" in f for f in e["translations"][l]))]
            if wrong:
                sys.exit("%s / %s: wrong plural forms for %s" % (e["context"], e["source"],
                                                                 ", ".join(wrong)))
    for lang in LANGUAGES:
        path = os.path.join(TS_DIR, "Language_%s.ts" % lang)
        attrs, contexts = read_ts(path)
        for e in entries:
            # zh_CN repeats a Chinese source; a source in another script (a model name with
            # "Camera") is given its own zh_CN text.
            text = (e["translations"].get("zh_CN", e["source"]) if lang == "zh_CN"
                    else e["translations"][lang])
            if e.get("numerus") and lang == "zh_CN":
                text = [text]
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
                if unfinished or not translation or (isinstance(translation, list) and (
                        len(translation) != plural_forms(lang) or not all(translation))):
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

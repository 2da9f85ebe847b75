#!/bin/sh
# Refreshes resources/translations/Language_*.ts from the texts in app/ (source language: simplified
# Chinese). New texts arrive unfinished; translate them in every file (Language_zh_CN repeats the
# source text) before committing. The .qm files are made by lrelease during the build.
set -eu
cd "$(dirname "$0")/.."
for lang in en ja ru de es pt fr it pl cs uk nl zh_TW zh_CN; do
    lupdate -silent -locations none -no-obsolete -source-language zh_CN -target-language "$lang" \
        app -ts "resources/translations/Language_$lang.ts"
done

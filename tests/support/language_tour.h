// Runs a test body once in each of the program's languages: the language's translation installed
// and every widget told of the change before the body, removed (and told again) after it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QTranslator>

#include "PublicDefsData.h"

template <typename Body>
void forEachLanguage(Body body) {
    for (const QString& sKey : PublicDefsData::mapLanguageIdToKey) {
        SCOPED_TRACE(sKey.toStdString());
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/translation/") + sKey));
        QCoreApplication::installTranslator(&translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        body(sKey);
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
}

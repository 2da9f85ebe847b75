// A strict RFC 4180 reader for the export tests: records end in CRLF, a field is either plain
// (no quote, comma, CR or LF) or quoted with inner quotes doubled; anything else is refused.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// False (and `sError` set) on any violation; the bytes must be valid UTF-8.
bool parseCsvStrict(const QByteArray& bytes, QList<QStringList>& records, QString& sError);

// Checks records [nFirst, nFirst + 257) as the column header and the 256 rows of the fixture
// frame's table (csv_fixture.h) in the displayed orientation, in the unit id.
void expectFixtureTable(const QList<QStringList>& records, int nFirst, int nUnit);

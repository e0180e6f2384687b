#pragma once

// Reading our .xls and PDF files back with programs that share nothing with the writers:
// Debian's python3-xlrd (through readxls.py) and poppler's pdftotext.

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

/// A python3 that can import xlrd; empty when there is none. Debian's python3-xlrd belongs
/// to the system interpreter, which another python3 earlier on the PATH cannot see.
inline QString PythonWithXlrd()
{
    for (const QString &candidate :
         {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
        if (!candidate.isEmpty() && p.waitForFinished(30000) && p.exitCode() == 0)
            return candidate;
    }
    return {};
}

/// For initTestCase: finds the python3 with xlrd, and fails the test when it or pdftotext
/// is missing.
inline void FindIndependentReaders(QString *python)
{
    *python = PythonWithXlrd();
    QVERIFY2(!python->isEmpty(), "needs python3 with xlrd (python3-xlrd)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "needs pdftotext (poppler-utils)");
}

/// The workbook as readxls.py reports it ({"cells": [...], ...}); empty when xlrd refuses it.
inline QJsonObject ReadXlsWithXlrd(const QString &python, const QString &path)
{
    QProcess p;
    p.start(python, {QStringLiteral(READXLS_SCRIPT), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

/// The text of a PDF as pdftotext lays it out; empty on failure.
inline QString PdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // A CJK font may name some glyphs by their radical code points (⽇ for 日).
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (QChar &c : text) {
        if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
    }
    return text;
}

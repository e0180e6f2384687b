#pragma once

#include "diary/rtf/rtfreader.h"

#include <QJsonObject>

class QTextDocument;

// What the reader understood of a page, as JSON: paragraphs with their text, alignment
// and bullet; runs with their formatting; pictures with format, sizes and SHA-1.
QJsonObject DescribeDocument(const QTextDocument &doc, const RtfReadResult &read);

// The caption fields take at most as many characters as a read caption keeps.
#pragma once

#include "files/ReadLimits.h"

#include <QLineEdit>

#include <algorithm>

// Text typed or pasted past the limit is cut there (never between the halves of a character);
// the field's own maximum length stays unlimited.
inline void limitCaptionLength(QLineEdit *field)
{
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
        if (text.size() <= ReadLimits::MaxCaption)
            return;
        qsizetype end = ReadLimits::MaxCaption;
        if (text.at(end - 1).isHighSurrogate())
            --end;
        const int cursor = std::min(field->cursorPosition(), int(end));
        field->setText(text.left(end));
        field->setCursorPosition(cursor);
    });
}

// The caption fields take at most as many characters as a read caption keeps.
#pragma once

#include "files/ReadLimits.h"

#include <QLineEdit>

#include <algorithm>

// Text typed or pasted past the limit is cut there (never between the halves of a character);
// the field's own maximum length stays unlimited.
inline void limitCaptionLength(QLineEdit *field)
{
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &texte) {
        if (texte.size() <= ReadLimits::MaxCaption)
            return;
        qsizetype fin = ReadLimits::MaxCaption;
        if (texte.at(fin - 1).isHighSurrogate())
            --fin;
        const int curseur = std::min(field->cursorPosition(), int(fin));
        field->setText(texte.left(fin));
        field->setCursorPosition(curseur);
    });
}

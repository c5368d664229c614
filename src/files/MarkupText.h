// Text in and out of XML and HTML: escaping for the writers, plain text for the readers.
#pragma once

#include <QString>

namespace MarkupText {

// `text` as an XML attribute value between double quotes. Characters that XML 1.0 cannot hold
// at all (control characters other than tab and line ends, U+FFFE, U+FFFF, lone surrogates) are
// left out. With `ascii`, every character beyond ASCII is written as a character reference, as
// FreeMind does, so that no reader can mistake the file's encoding.
QString attribute(const QString &text, bool ascii);

// `text` without the characters XML 1.0 cannot hold, which `attribute` leaves out too.
QString xmlCharacters(const QString &text);

// The plain text of an HTML fragment given as text ("<html><body><p>Un <b>mot</b></p>..."): tags
// left out (those that separate words leave a space), the usual entities and numeric references
// decoded, every run of white space made one space, the ends trimmed. Never recursive.
QString htmlText(const QString &html);

// The character of the named (&amp; &lt; &gt; &quot; &apos; &nbsp;) or numeric reference that
// begins at `start` in `text` (on its '&'), with its length in `length`; a length of 0 when
// there is no reference we know there.
QString reference(const QString &text, qsizetype start, qsizetype &length);

// Whether an HTML element separates words (a paragraph, a line break, a cell...) rather than
// marking up text within a line (bold, a link, a font...). `name` in lower case.
bool separatesWords(QStringView name);

// White space runs made one space, the ends trimmed: how HTML shows text.
QString htmlSpaces(const QString &text);

}

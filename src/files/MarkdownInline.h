// Markdown's inline text, as the Markdown file reader and writer use it.
#pragma once

#include <QString>

namespace MarkdownInline {

// A caption that Markdown shows as it stands: formatting characters escaped with a backslash,
// and what would open a list or a heading at the start of a line too.
QString escape(const QString &text);
// The caption as a link "[caption](url)" to `url`, or escaped alone when there is no URL.
QString link(const QString &caption, const QString &url);
// The caption and the first URL of a heading's or a list item's text: links "[text](url)" and
// "<url>" give the URL, their text staying in the caption; escapes and character references
// decoded; on one line.
void split(const QString &text, QString &caption, QString &url);

}

// OPML 2.0 outlines (.opml): the tree of `outline` elements with their texts and links.
#pragma once

#include "files/ReadResult.h"
#include "files/modES.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QString>

namespace OpmlFile {

// The map as OPML 2.0: the root's caption as the head's title and as the body's one outline,
// every node an `outline` with its caption in `text` and, when it has one, its URL in `url`
// with type="link".
modES::WriteResult write(const NoeudList &nodes);

// Reads an OPML file: a body holding one outline gives the root; a body of several (or none) is
// put under a root captioned with the head's title, or `defaultRootCaption` when it has none. A
// caption comes from `text` (else `title`), the URL from `url` (else `htmlUrl`, `xmlUrl`).
// Made for files from anywhere, with the same limits as the .mm reader.
ReadResult read(const QByteArray &bytes, const QString &defaultRootCaption);

}

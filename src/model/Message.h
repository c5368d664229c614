// A message for the user, produced by the core and shown by the ui layer's toolkit.
#pragma once

#include <QString>

enum class MsgIcon { None, Warning, Error, Information };
enum class MsgButtons { Ok, YesNoCancel, YesNo };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct Message {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;

    bool operator==(const Message &) const = default;
};

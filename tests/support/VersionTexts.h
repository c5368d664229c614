// The program's name and version as the windows, the printouts and the command line show
// them, built from the one version constant so that a new version changes no test.
#pragma once

#include "model/Document.h"

#include <QString>

// "Ramifex v0.5.2"
inline QString versionName()
{
    return QString::fromLatin1(Version::Title) + QStringLiteral(" v") + Version::text();
}

// The main window's caption: "Ramifex v0.5.2 " followed by `rest` ("*", "[path] ", ...).
inline QString frameCaption(const QString &rest = QString())
{
    return versionName() + QLatin1Char(' ') + rest;
}

// Where the help pages and the pictures are: beside the executable in a build, under the
// installation's data folder once installed.
#pragma once

#include <QString>

// The folder `name` ("help", "img") beside the executable when it is there, else the one
// installed under share/ramifex.
QString dataFolder(const QString &name);

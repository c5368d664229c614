// Qt's own texts in French: the buttons and labels of the standard dialogs.
#pragma once

class QCoreApplication;

// Loads Qt's French translation (qtbase_fr.qm, from Qt's translations folder) into `app`,
// whatever the system's language, so that message boxes, the file, input and print dialogs
// speak French like the rest of the program. False when the translation is not installed
// (Debian's qt6-translations-l10n); the dialogs then keep Qt's English.
bool loadQtTranslations(QCoreApplication &app);

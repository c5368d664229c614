// The page set-up read from and written to its text form.
#include "print/PageSetup.h"

#include <QRegularExpression>
#include <QSettings>

std::optional<PageSetup> readPageSetup(const QString &text)
{
    // Case and outer spaces are dropped first, so " Tiles=2X3 " reads as 2 by 3 and the pattern
    // needs only the small x or the multiplication sign.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("window"))
        return PageSetup {};
    if (t == QLatin1String("whole"))
        return PageSetup { PageMode::Whole, 2, 1 };
    static const QRegularExpression tiles(QStringLiteral("^tiles=([1-9])[x\u00d7]([1-9])$"));
    const QRegularExpressionMatch m = tiles.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int c = m.captured(1).toInt();
    const int r = m.captured(2).toInt();
    // The pattern lets through 1 to 9, so the real limits are applied here: 5x1 exceeds MaxSheets,
    // 1x1 makes a single sheet, and 4x4 passes.
    if (c > MaxSheets || r > MaxSheets || c * r < 2)
        return std::nullopt;
    return PageSetup { PageMode::Tiles, c, r };
}

// Columns and rows are written for Tiles alone; a Window or Whole set-up reads back with 2 and 1
// whatever it held.
QString pageSetupText(const PageSetup &setup)
{
    switch (setup.mode) {
    case PageMode::Window:
        break;
    case PageMode::Whole:
        return QStringLiteral("whole");
    case PageMode::Tiles:
        return QStringLiteral("tiles=%1x%2").arg(setup.columns).arg(setup.rows);
    }
    return QStringLiteral("window");
}

namespace {
const QString PageSetupKey = QStringLiteral("Options/PageSetup");
const QString OrientationKey = QStringLiteral("Options/PageOrientation");
}

PageSetup loadPageSetup(QSettings &settings)
{
    // A missing key gives an empty text, which readPageSetup rejects, so the default set-up takes
    // over.
    return readPageSetup(settings.value(PageSetupKey).toString()).value_or(PageSetup {});
}

void savePageSetup(QSettings &settings, const PageSetup &setup)
{
    settings.setValue(PageSetupKey, pageSetupText(setup));
}

bool loadLandscape(QSettings &settings)
{
    // Compared exactly, case included, unlike the page set-up text.
    return settings.value(OrientationKey).toString() == QLatin1String("landscape");
}

void saveLandscape(QSettings &settings, bool landscape)
{
    settings.setValue(
        OrientationKey, landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
}

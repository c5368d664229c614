// How the map is put on paper: as the map window shows it, whole on one sheet, or whole
// across several sheets.
#pragma once

#include <QString>

#include <optional>

enum class PageMode {
    // The map window's drawing area stretched over the printable area, as it always was.
    Window,
    // The whole map on one sheet, its proportions kept, above the title block.
    Whole,
    // The whole map across columns x rows sheets that overlap a little.
    Tiles,
};

struct PageSetup {
    PageMode mode = PageMode::Window;
    // Sheets across and down, for Tiles: 1 to MaxSheets each, at least two sheets in all.
    int columns = 2;
    int rows = 1;

    bool operator==(const PageSetup &) const = default;
    int sheets() const { return mode == PageMode::Tiles ? columns * rows : 1; }
};

inline constexpr int MaxSheets = 4;

// "window", "whole" or "tiles=CxR", as the command line and the settings write it; nothing for
// any other text.
std::optional<PageSetup> readPageSetup(const QString &text);
QString pageSetupText(const PageSetup &setup);

class QSettings;
// The page set-up and the orientation last chosen, kept in the per-user settings beside the
// recent files; Window and portrait when nothing was kept, or something unreadable.
PageSetup loadPageSetup(QSettings &settings);
void savePageSetup(QSettings &settings, const PageSetup &setup);
bool loadLandscape(QSettings &settings);
void saveLandscape(QSettings &settings, bool landscape);

// The about box, laid out in twips converted at the screen's resolution.
#include "ui/frmAbout.h"

#include "editor/Toolkit.h"
#include "model/Document.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>

namespace {

// The site's default address; the settings may name another one.
const char *const DefaultSite = "https://ramifex.example.org/";

// A small picture of a map: a bubble with four branches.
QPixmap mapIcon(int side)
{
    // Sizes are fractions of `side`, so the picture keeps its proportions at any resolution. With
    // a side of 36 the branches are 3 wide, the outline is 2 and the ellipse has radii of 10.8 and
    // 6.48.
    QPixmap image(side, side);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / 2.0, side / 2.0);
    const QColor colors[]
        = { QColor(64, 128, 32), QColor(128, 0, 64), QColor(192, 128, 96), QColor(0, 0, 128) };
    const QPointF ends[] = { { 0.08, 0.15 }, { 0.92, 0.2 }, { 0.12, 0.88 }, { 0.9, 0.85 } };
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(colors[i], side / 12.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, QPointF(ends[i].x() * side, ends[i].y() * side));
    }
    // The bubble is drawn after the branches so that its white fill covers the point where they
    // meet.
    p.setPen(QPen(Qt::black, side / 18.0));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, side * 0.3, side * 0.18);
    return image;
}

// Narrows the button's font until its caption fits the button's fixed width.
void fitButtonFont(QPushButton *button)
{
    // The ampersand only marks the shortcut letter and takes no room on the button, so it is left
    // out of the measure.
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    QFont font = button->font();
    const int margin
        = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) + 4;
    // The size goes down by half a point at a time and stops once it is 6 or less, even if the
    // caption is still too wide: from 9 it tries 8.5, 8 and so on to 6. A font sized in pixels
    // reports -1 here and is left as it is.
    while (font.pointSizeF() > 6
        && QFontMetrics(font).horizontalAdvance(text) + margin > button->width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    button->setFont(font);
}

}

// Places the controls by fixed positions, with no layout, and calls Form_Load() last because that
// fills in labels made here. The controls are children of the dialog, which deletes them.
frmAbout::frmAbout(Toolkit &toolkit, const QString &productAddress, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , m_toolkit(toolkit)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Twips to pixels at the screen's resolution (1440 twips to the inch).
    const double sx = logicalDpiX() / 1440.0;
    const double sy = logicalDpiY() / 1440.0;
    auto place = [sx, sy](QWidget *w, int x, int y, int boxWidth, int boxHeight) {
        w->setGeometry(
            qRound(x * sx), qRound(y * sy), qRound(boxWidth * sx), qRound(boxHeight * sy));
    };
    // At 96 dots to the inch both factors are 1/15, so 5730 by 3555 twips make a dialog of 382 by
    // 237 pixels.
    setFixedSize(qRound(5730 * sx), qRound(3555 * sy));

    auto *picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    const QPixmap icon = mapIcon(qRound(540 * sx));
    picIcon->setPixmap(icon);
    place(picIcon, 240, 240, 540, 540);
    // The picture is square, from the horizontal factor alone, while place() uses both factors.
    // Taking the picture's own size keeps it whole where the two resolutions differ.
    picIcon->resize(icon.size());

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    place(lblTitle, 1050, 240, 3885, 480);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    place(lblVersion, 1050, 780, 3885, 225);

    lblDescription = new QLabel(
        QStringLiteral("Logiciel de création de Mindmap. Téléchargeable sur ") + productAddress,
        this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The address is not a link, so the text can be selected and copied.
    lblDescription->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place(lblDescription, 1050, 1125, 3885, 1170);

    // The etched separator: a grey line with a white one, two pixels wide, just below it.
    auto makeLine = [this](const char *name, const QColor &color) {
        auto *l = new QFrame(this);
        l->setObjectName(QString::fromLatin1(name));
        // A QFrame with no frame shape draws nothing by itself. Filling its background with the
        // palette's Window colour is what makes the line visible.
        l->setFrameShape(QFrame::NoFrame);
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, color);
        l->setPalette(pal);
        return l;
    };
    QFrame *grey = makeLine("Line1_1", QColor(0x80, 0x80, 0x80));
    QFrame *white = makeLine("Line1_0", Qt::white);
    // Positions are in twips but thicknesses in pixels, so the lines stay thin at any resolution.
    // At 96 dots to the inch the grey one is at y 163 and the white one at 164, right below it.
    grey->setGeometry(qRound(90 * sx), qRound(2445 * sy), qRound((5654 - 90) * sx), 1);
    white->setGeometry(qRound(105 * sx), qRound(2460 * sy), qRound((5654 - 105) * sx), 2);

    lblDisclaimer = new QLabel(QStringLiteral("Ce logiciel est mis gratuitement et librement à la "
                                              "disposition de tous. Son auteur s'en réserve "
                                              "cependant tous les droits."),
        this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(lblDisclaimer, 255, 2625, 3870, 825);

    // The product address comes from a setting: no label reads its text as markup.
    for (QLabel *l : { lblTitle, lblVersion, lblDescription, lblDisclaimer })
        l->setTextFormat(Qt::PlainText);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    place(cmdOK, 4245, 2625, 1260, 345);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    cmdSysInfo = new QPushButton(QStringLiteral("&Infos système..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Without this the button would become the default one on getting the focus; OK keeps that
    // role.
    cmdSysInfo->setAutoDefault(false);
    place(cmdSysInfo, 4260, 3075, 1245, 345);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    // The fit is measured against the buttons' width, so it has to come after place().
    fitButtonFont(cmdOK);
    fitButtonFont(cmdSysInfo);

    Form_Load();
}

// Reads the site from the settings and adds the page to it. Spaces around the site are dropped,
// and a setting that is present but blank counts as missing.
QString frmAbout::productAddress(const QSettings &settings)
{
    QString site
        = settings.value(QStringLiteral("Options/SiteProduit"), QString::fromLatin1(DefaultSite))
              .toString()
              .trimmed();
    if (site.isEmpty())
        site = QString::fromLatin1(DefaultSite);
    // The page goes at the end of the site's path, before any query or fragment it has, which
    // follow the page's own query.
    const QUrl url(site);
    // Here the page cannot simply be added at the end, since it would land inside the query or
    // fragment. A site ending in "/fr?a=1" becomes "/fr/redirect.html?ramifexv04fr&a=1", and a
    // fragment stays last.
    if (url.isValid() && (url.hasQuery() || url.hasFragment())) {
        QUrl page = url;
        QString path = url.path();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        page.setPath(path + QStringLiteral("redirect.html"));
        page.setQuery(QStringLiteral("ramifexv04fr")
            + (url.hasQuery() ? QLatin1Char('&') + url.query(QUrl::FullyEncoded) : QString()));
        return page.toString(QUrl::FullyEncoded);
    }
    // A plain site, or one QUrl cannot read, is kept as typed and only extended: an ending of
    // "/fr" becomes "/fr/redirect.html?ramifexv04fr".
    if (!site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    return site + QStringLiteral("redirect.html?ramifexv04fr");
}

QStringList frmAbout::systemInfoTools()
{
    // The order is the order of preference: with both hardinfo2 and hardinfo installed, the first
    // is started.
    return { QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
        QStringLiteral("gnome-system-monitor"), QStringLiteral("mate-system-monitor"),
        QStringLiteral("xfce4-taskmanager") };
}

// Writes the title and version into labels that the constructor must already have made.
void frmAbout::Form_Load()
{
    const QString title = QString::fromLatin1(Version::Title);
    setWindowTitle(QStringLiteral("À propos de ") + title);
    lblVersion->setText(QStringLiteral("Version ") + Version::text());
    lblTitle->setText(title);
}

void frmAbout::cmdOK_Click()
{
    accept();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    for (const QString &tool : systemInfoTools()) {
        // The full path found here is what gets started, so the search is not made a second time
        // by name.
        const QString path = QStandardPaths::findExecutable(tool);
        if (path.isEmpty())
            continue;
        // The first tool found is the one started; if it will not start, nothing else is tried.
        if (m_toolkit.startProgram(path, {}))
            return;
        break;
    }
    // Reached both when no tool is installed and when the one found would not start; the user sees
    // the same message.
    m_toolkit.messageBox(
        QStringLiteral("Les informations système ne sont pas disponibles actuellement"),
        QString::fromLatin1(Version::Title), MsgIcon::None);
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // OK is the cancel button as well: Escape presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through the button ends in accept(), whereas QDialog's own handling of Escape
        // would reject. Escape with a modifier is passed on to QDialog.
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

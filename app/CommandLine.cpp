// Reading the command line and the help text.
#include "CommandLine.h"

#include <QRegularExpression>

#include <optional>

namespace {

CommandLine failure(const QString &message, const QString &argument)
{
    CommandLine c;
    c.mode = CommandLine::Mode::Error;
    c.error = message;
    c.faultyArgument = argument;
    return c;
}

// "800x600" (or with a capital X or a multiplication sign) into a size within the limits.
std::optional<QSize> readSize(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})[xX\u00d7]([0-9]{1,9})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w < 1 || h < 1 || w > MaxCanvasSide || h > MaxCanvasSide)
        return std::nullopt;
    return QSize(w, h);
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine c;
    QStringList positional;
    bool convert = false;
    bool optionsEnded = false;
    bool conversionOption = false;
    bool layoutOption = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // "--option=value" is the same as "--option value".
        QString value;
        bool inlineValue = false;
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0) {
                value = arg.mid(eq + 1);
                arg = arg.left(eq);
                inlineValue = true;
            }
        }
        const auto takeValue = [&](QString &out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= arguments.size())
                return false;
            out = arguments[++i];
            return true;
        };
        const QString option = arg;
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            c.mode = CommandLine::Mode::Help;
            return c;
        }
        if (option == QLatin1String("--version")) {
            c.mode = CommandLine::Mode::Version;
            return c;
        }
        if (inlineValue && option == QLatin1String("--convert"))
            return failure(QStringLiteral("L'option --convert ne prend pas de valeur ; "
                                          "indiquez ENTRÉE et SORTIE à sa suite."),
                arguments[i]);
        if (option == QLatin1String("--convert")) {
            convert = true;
        } else if (option == QLatin1String("--size")) {
            QString text;
            if (!takeValue(text))
                return failure(
                    QStringLiteral("L'option --size attend une taille LARGEURxHAUTEUR."), option);
            const std::optional<QSize> size = readSize(text);
            if (!size)
                return failure(
                    QStringLiteral("Taille incorrecte « %1 » : attendu LARGEURxHAUTEUR, "
                                   "chacune entre 1 et %2 pixels (par exemple 1024x768).")
                        .arg(text)
                        .arg(MaxCanvasSide),
                    text);
            c.convert.size = *size;
            c.convert.sizeGiven = true;
            conversionOption = true;
        } else if (option == QLatin1String("--scale")) {
            QString text;
            if (!takeValue(text))
                return failure(
                    QStringLiteral("L'option --scale attend une échelle en pour cent."), option);
            QString chiffres = text.trimmed();
            if (chiffres.endsWith(QLatin1Char('%')))
                chiffres = chiffres.chopped(1).trimmed();
            bool ok = false;
            const int n = chiffres.toInt(&ok);
            if (!ok || n < MinScale || n > MaxScale)
                return failure(QStringLiteral("Échelle incorrecte « %1 » : attendu un nombre "
                                              "entier de %2 à %3 (pour cent).")
                                   .arg(text)
                                   .arg(MinScale)
                                   .arg(MaxScale),
                    text);
            c.convert.scale = n;
            conversionOption = true;
        } else if (option == QLatin1String("--page")) {
            QString text;
            if (!takeValue(text))
                return failure(
                    QStringLiteral("L'option --page attend window, whole ou tiles=CxR."), option);
            const std::optional<PageSetup> page = readPageSetup(text);
            if (!page)
                return failure(QStringLiteral("Mise en page incorrecte « %1 » : attendu window, "
                                              "whole ou tiles=CxR (de 1 à %2 feuilles de chaque "
                                              "côté, au moins deux en tout).")
                                   .arg(text)
                                   .arg(MaxSheets),
                    text);
            c.convert.page = *page;
            conversionOption = true;
        } else if (option == QLatin1String("--transparent")) {
            if (inlineValue)
                return failure(
                    QStringLiteral("L'option --transparent ne prend pas de valeur."), arguments[i]);
            c.convert.transparent = true;
            conversionOption = true;
        } else if (option == QLatin1String("--author")) {
            if (!takeValue(c.convert.author))
                return failure(QStringLiteral("L'option --author attend un nom."), option);
            conversionOption = true;
        } else if (option == QLatin1String("--copies")) {
            QString text;
            if (!takeValue(text))
                return failure(QStringLiteral("L'option --copies attend un nombre."), option);
            bool ok = false;
            const int n = text.toInt(&ok);
            if (!ok || n < 1 || n > 999)
                return failure(QStringLiteral("Nombre d'exemplaires incorrect « %1 » : "
                                              "attendu un entier entre 1 et 999.")
                                   .arg(text),
                    text);
            c.convert.copies = n;
            conversionOption = true;
        } else if (option == QLatin1String("--layout")) {
            QString text;
            if (!takeValue(text))
                return failure(QStringLiteral("L'option --layout attend classic ou airy."), option);
            const std::optional<LayoutKind> kind = layoutFromName(text);
            if (!kind)
                return failure(
                    QStringLiteral("Disposition inconnue « %1 » : attendu classic ou airy.")
                        .arg(text),
                    text);
            c.convert.layout = *kind;
            layoutOption = true;
        } else {
            return failure(QStringLiteral("Option inconnue : %1").arg(option), option);
        }
    }

    if (!convert) {
        if (layoutOption && !conversionOption)
            return failure(
                QStringLiteral("L'option --layout ne sert qu'avec --convert."), QString());
        if (conversionOption)
            return failure(QStringLiteral("Les options --size, --scale, --transparent, --page, "
                                          "--author et --copies ne servent qu'avec --convert."),
                QString());
        c.mode = CommandLine::Mode::Editor;
        c.file = positional.value(0);
        c.files = positional;
        return c;
    }

    if (positional.size() != 2)
        return failure(
            QStringLiteral("--convert attend un fichier d'entrée et un fichier de sortie."),
            QString());
    c.convert.input = positional[0];
    c.convert.output = positional[1];
    const FileKind in = fileKind(c.convert.input);
    if (in != FileKind::Map && in != FileKind::Outline && in != FileKind::FreeMind
        && in != FileKind::Opml && in != FileKind::Markdown)
        return failure(QStringLiteral("Extension d'entrée inconnue : %1 "
                                      "(attendu .rfx, .txt, .mm, .opml ou .md)")
                           .arg(c.convert.input),
            c.convert.input);
    if (fileKind(c.convert.output) == FileKind::Unknown)
        return failure(QStringLiteral("Extension de sortie inconnue : %1 "
                                      "(attendu .rfx, .txt, .mm, .opml, .md, .png, .svg ou .pdf)")
                           .arg(c.convert.output),
            c.convert.output);
    // The layout shapes a drawing; every other output holds only the map itself.
    const FileKind out = fileKind(c.convert.output);
    if (layoutOption && out != FileKind::Png && out != FileKind::Svg && out != FileKind::Pdf)
        return failure(QStringLiteral("L'option --layout ne sert qu'aux sorties .png, .svg et "
                                      ".pdf : %1")
                           .arg(c.convert.output),
            c.convert.output);
    c.mode = CommandLine::Mode::Convert;
    return c;
}

QString helpText()
{
    static const char text[] = R"(Utilisation :
  ramifex [FICHIER.rfx...]
  ramifex --convert ENTRÉE SORTIE [--size LARGEURxHAUTEUR] [--scale POURCENT]
          [--transparent] [--page window|whole|tiles=CxR] [--author NOM] [--copies N]
          [--layout classic|airy]
  ramifex --help | --version

Sans option, ouvre l'éditeur de mindmaps ; avec FICHIER.rfx, l'éditeur s'ouvre sur cette carte,
et avec plusieurs cartes, sur chacune dans un onglet.

Conversion (--convert), sans affichage :
  ENTRÉE   une carte (.rfx), un plan texte indenté par des tabulations (.txt), une carte
           FreeMind ou Freeplane (.mm), un plan OPML (.opml) ou un texte Markdown (.md)
  SORTIE   son extension choisit ce qui est écrit :
             .rfx  la carte, comme « Enregistrer » l'écrit
             .txt  le plan texte, comme l'exportation l'écrit
             .mm   la carte pour FreeMind et Freeplane
             .opml le plan OPML 2.0
             .md   le texte Markdown : la racine en titre, les autres noeuds en listes
             .png  l'image de la carte, comme la fenêtre la dessine
             .svg  le dessin de la carte en SVG, les légendes en texte
             .pdf  la page imprimée, une page par exemplaire

Options :
  --size LARGEURxHAUTEUR  la zone de dessin en pixels d'après laquelle les positions forcées
                          (en pour mille) sont lues et écrites, et la taille de l'image
                          (.png, .svg). Par défaut %1x%2 ; l'image est alors juste assez
                          grande pour toute la carte, plus une marge.
  --scale POURCENT        l'échelle de l'image (.png), de %3 à %4 pour cent de la taille de
                          la carte ; par défaut 100. Une image a au plus %5 pixels de chaque
                          côté : une carte plus grande demande une échelle plus petite.
  --transparent           le fond de l'image (.png) est transparent au lieu de la couleur
                          de la carte
  --page MISE_EN_PAGE     la page imprimée (.pdf) : window, la zone de dessin étirée sur la
                          page (par défaut) ; whole, la carte entière au-dessus du cartouche ;
                          tiles=CxR, la carte entière sur C colonnes et R rangées de feuilles
                          (de 1 à %6 chacune), le cartouche sur la dernière
  --author NOM            l'auteur imprimé dans le cartouche (.pdf) ; par défaut « Anonyme »
  --copies N              le nombre d'exemplaires (.pdf), de 1 à 999 ; par défaut 1
  --layout classic|airy   la disposition de la carte dessinée (.png, .svg, .pdf) : classic,
                          celle de toujours (par défaut), ou airy, la « Disposition aérée »
                          où aucune légende n'en couvre une autre
  --help, -h              affiche cette aide
  --version               affiche la version du programme

Les messages vont sur la sortie d'erreur. Le fichier de sortie n'est remplacé qu'une fois
entièrement écrit.

Code de sortie : 0 en cas de succès, 1 si l'entrée ne peut être lue ou la sortie écrite,
2 pour une erreur d'utilisation (option ou extension inconnue).
)";
    return QString::fromUtf8(text)
        .arg(DefaultAreaWidth)
        .arg(DefaultAreaHeight)
        .arg(MinScale)
        .arg(MaxScale)
        .arg(MaxCanvasSide)
        .arg(MaxSheets);
}

// Reading the command line and the help text.
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace {

// Turns the raw arguments into one CommandLine value, whose mode tells main what to start, and
// holds the text that --help prints. Qt's parser splits the words; the checks then run in a fixed
// order: the known options as typed, unknown options, the need for --convert, the two file names
// and last their extensions. The first check that fails ends the reading through failure(), so a
// result carries one message at most. Nothing read is kept between calls: main calls again once
// QApplication has taken its own options out of the list.
CommandLine failure(const QString &message, const QString &argument)
{
    // A fresh value, so that options read before the mistake do not leave with the error. The
    // argument is null when no single word is at fault.
    CommandLine c;
    c.mode = CommandLine::Mode::Error;
    c.error = message;
    c.faultyArgument = argument;
    return c;
}

// "800x600" (or with a capital X or a multiplication sign) into a size within the limits.
std::optional<QSize> readSize(const QString &text)
{
    // Nine digits at most keep toInt() within an int: 999999999 is below 2147483647. A sign or a
    // decimal point already fails here, which leaves only the range to test below.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})[xX\u00d7]([0-9]{1,9})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    // "0x600" has the right form but stops here, as does a side above MaxCanvasSide; "800x600"
    // goes through as 800 by 600.
    if (w < 1 || h < 1 || w > MaxCanvasSide || h > MaxCanvasSide)
        return std::nullopt;
    return QSize(w, h);
}

// An unknown option as it was typed, from the name the parser gives it: "--name" (a value after
// '=' left out) or "-name" as it stands.
QString asTyped(const QStringList &arguments, const QString &name)
{
    for (const QString &arg : arguments) {
        // Words after a bare "--" are file names even when they begin with a dash, so the search
        // ends there.
        if (arg == QLatin1String("--"))
            break;
        // The '=' is part of the second test, or the name "foo" would also match "--foobar". For
        // "--foo=3" the cut keeps 3 + 2 characters, "--foo".
        if (arg == QLatin1String("--") + name || arg.startsWith(QLatin1String("--") + name + u'='))
            return arg.left(name.size() + 2);
        // Without the first test a name such as "-x" would match "--x" here. The single dash is
        // kept because main looks the word up in a list written with it ("-platform"), after
        // dropping what follows '='.
        if (!arg.startsWith(QLatin1String("--"))
            && (arg == u'-' + name || arg.startsWith(u'-' + name + u'=')))
            return arg;
    }
    return QLatin1String("--") + name;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // A word after a single dash is one option, as Qt's own are (-platform, -style): an unknown
    // one is then named whole, and main can tell Qt's options from a mistake.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // A value name that is not empty is what makes the parser expect a value; the options declared
    // without one are plain switches.
    const QString valueName = QStringLiteral("valeur");
    // "h" and "help" are two names of one option, but the parser lists the one that was typed, so
    // the loop below has to test for both.
    parser.addOptions(
        { QCommandLineOption(QStringList { QStringLiteral("h"), QStringLiteral("help") }),
            QCommandLineOption(QStringLiteral("version")),
            QCommandLineOption(QStringLiteral("convert")),
            QCommandLineOption(QStringLiteral("transparent")),
            QCommandLineOption(QStringLiteral("size"), QString(), valueName),
            QCommandLineOption(QStringLiteral("scale"), QString(), valueName),
            QCommandLineOption(QStringLiteral("page"), QString(), valueName),
            QCommandLineOption(QStringLiteral("author"), QString(), valueName),
            QCommandLineOption(QStringLiteral("copies"), QString(), valueName),
            QCommandLineOption(QStringLiteral("layout"), QString(), valueName) });
    // The parser's own messages are not shown: each mistake is told below in French, the first
    // one met, from what the parser found.
    const bool parsed = parser.parse(QStringList { QStringLiteral("ramifex") } + arguments);

    // The argument that gave `name` a value after '=', or a null string. Only looked for when
    // the parser failed: an option without a value given one is such a failure.
    const auto withInlineValue = [&](const QString &name) {
        if (parsed)
            return QString();
        // Finds the word as typed, with one dash or two, so that the error can quote it whole,
        // value included.
        for (const QString &arg : arguments) {
            if (arg == QLatin1String("--"))
                break;
            if (arg.startsWith(QLatin1String("--") + name + u'=')
                || arg.startsWith(u'-' + name + u'='))
                return arg;
        }
        // Null, not merely empty, means that nothing was found, and the callers test isNull().
        return QString();
    };

    CommandLine c;
    // These flags are judged only after the loop, since --convert may come after the options that
    // need it: "--size 800x600 --convert a.rfx b.png" is accepted.
    bool convert = false;
    bool conversionOption = false;
    bool layoutOption = false;
    // The options in the order given, each with its own value: the first mistake is reported.
    QHash<QString, qsizetype> seen;
    for (const QString &name : parser.optionNames()) {
        // Counts how often the name has come up, to pair each occurrence with its own value.
        // "--size 800x600 --size 0x0" gives k = 0, then k = 1, and the second value is refused
        // although the first was good. When both are good, the later one overwrites the earlier.
        const qsizetype k = seen[name]++;
        const QStringList values = parser.values(name);
        // Only the last option can lack its value: the parser takes the next argument whatever
        // it is.
        const bool hasValue = k < values.size();
        const QString text = hasValue ? values[k] : QString();
        const QString option = QLatin1String("--") + name;
        // Help and version end the reading at once: a mistake typed before them is reported
        // instead, one typed after them is not looked at. Unknown options are checked after the
        // loop, so they do not prevent the help from showing.
        if (name == QLatin1String("help") || name == QLatin1String("h")) {
            c.mode = CommandLine::Mode::Help;
            return c;
        }
        if (name == QLatin1String("version")) {
            c.mode = CommandLine::Mode::Version;
            return c;
        }
        if (name == QLatin1String("convert")) {
            // For "--convert=a.rfx" the parser reports a failure but still lists the option, so
            // the mistake can be caught here and told in the program's own words.
            const QString faulty = withInlineValue(name);
            if (!faulty.isNull())
                return failure(QStringLiteral("L'option --convert ne prend pas de valeur ; "
                                              "indiquez ENTRÉE et SORTIE à sa suite."),
                    faulty);
            convert = true;
        } else if (name == QLatin1String("size")) {
            if (!hasValue)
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
            // Kept apart from the size itself, so that a size typed by the user can be told from
            // the default even when the two are equal.
            c.convert.sizeGiven = true;
            conversionOption = true;
        } else if (name == QLatin1String("scale")) {
            if (!hasValue)
                return failure(
                    QStringLiteral("L'option --scale attend une échelle en pour cent."), option);
            // Accepts "50", "50%" and "50 %": the second trim removes the space left before the
            // sign. Only one sign is taken off, so "50%%" fails in toInt().
            QString digits = text.trimmed();
            if (digits.endsWith(QLatin1Char('%')))
                digits = digits.chopped(1).trimmed();
            bool ok = false;
            const int n = digits.toInt(&ok);
            // A number too large for an int also clears `ok`, so it gets the same message as a
            // word. Both limits are themselves allowed.
            if (!ok || n < MinScale || n > MaxScale)
                return failure(QStringLiteral("Échelle incorrecte « %1 » : attendu un nombre "
                                              "entier de %2 à %3 (pour cent).")
                                   .arg(text)
                                   .arg(MinScale)
                                   .arg(MaxScale),
                    text);
            c.convert.scale = n;
            conversionOption = true;
        } else if (name == QLatin1String("page")) {
            if (!hasValue)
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
        } else if (name == QLatin1String("transparent")) {
            const QString faulty = withInlineValue(name);
            if (!faulty.isNull())
                return failure(
                    QStringLiteral("L'option --transparent ne prend pas de valeur."), faulty);
            c.convert.transparent = true;
            conversionOption = true;
        } else if (name == QLatin1String("author")) {
            if (!hasValue)
                return failure(QStringLiteral("L'option --author attend un nom."), option);
            // Taken as typed, without any check of its content.
            c.convert.author = text;
            conversionOption = true;
        } else if (name == QLatin1String("copies")) {
            if (!hasValue)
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
        } else if (name == QLatin1String("layout")) {
            if (!hasValue)
                return failure(QStringLiteral("L'option --layout attend classic ou airy."), option);
            const std::optional<LayoutKind> kind = layoutFromName(text);
            if (!kind)
                return failure(
                    QStringLiteral("Disposition inconnue « %1 » : attendu classic ou airy.")
                        .arg(text),
                    text);
            c.convert.layout = *kind;
            // Has a flag of its own, apart from conversionOption, because it gets its own message
            // without --convert and a further check against the output's kind with it.
            layoutOption = true;
        }
    }
    // This must come before the file names are counted. In "-platform offscreen --convert a.rfx
    // b.png" the parser does not know -platform and leaves three positional words; counting first
    // would give an error without the faulty argument, and main could not see that the option is
    // Qt's.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString option = asTyped(arguments, unknown.first());
        return failure(QStringLiteral("Option inconnue : %1").arg(option), option);
    }

    const QStringList positional = parser.positionalArguments();
    if (!convert) {
        // Only when --layout stands alone; together with another conversion option, the general
        // message below is given.
        if (layoutOption && !conversionOption)
            return failure(
                QStringLiteral("L'option --layout ne sert qu'avec --convert."), QString());
        if (conversionOption)
            return failure(QStringLiteral("Les options --size, --scale, --transparent, --page, "
                                          "--author et --copies ne servent qu'avec --convert."),
                QString());
        c.mode = CommandLine::Mode::Editor;
        // value(0) gives an empty string when no file is named, where positional[0] would be out
        // of range.
        c.file = positional.value(0);
        c.files = positional;
        return c;
    }

    // Exactly two, which is also what makes the two indexes below valid. No single word is at
    // fault, hence the null argument.
    if (positional.size() != 2)
        return failure(
            QStringLiteral("--convert attend un fichier d'entrée et un fichier de sortie."),
            QString());
    c.convert.input = positional[0];
    c.convert.output = positional[1];
    // The picture and page kinds can be written but not read, so the input has a shorter list than
    // the output, where only Unknown is refused.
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
    // "--layout airy" with an output in .md is refused here. The other conversion options are not
    // compared with the output's kind in this function.
    if (layoutOption && out != FileKind::Png && out != FileKind::Svg && out != FileKind::Pdf)
        return failure(QStringLiteral("L'option --layout ne sert qu'aux sorties .png, .svg et "
                                      ".pdf : %1")
                           .arg(c.convert.output),
            c.convert.output);
    // Set last, once each check has passed; until here `c` still has the default mode, Editor.
    c.mode = CommandLine::Mode::Convert;
    return c;
}

QString helpText()
{
    // The markers %1 to %6 are filled in by the calls at the end. The literal holds accented
    // letters and is decoded as UTF-8.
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
    // Each arg() replaces the lowest marker left, so the order of the calls is the numbering: area
    // width and height, the two scale limits, the canvas side, the sheets. A marker added in the
    // middle of the text means renumbering those after it and inserting its call at the same rank.
    return QString::fromUtf8(text)
        .arg(DefaultAreaWidth)
        .arg(DefaultAreaHeight)
        .arg(MinScale)
        .arg(MaxScale)
        .arg(MaxCanvasSide)
        .arg(MaxSheets);
}

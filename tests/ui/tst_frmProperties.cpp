// The node properties dialog, worked through its real widgets: its controls, the position
// fields, the locale's numbers, confirming, cancelling, help and the refused index.
#include "DialogLayout.h"
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "VersionTexts.h"
#include "files/modES.h"
#include "ui/frmProperties.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
template <typename T> T *controle(QDialog &d, const char *nom)
{
    T *w = d.findChild<T *>(QString::fromLatin1(nom));
    if (!w)
        qFatal("no control %s", nom);
    return w;
}
QLineEdit *champ(QDialog &d, const char *nom)
{
    return controle<QLineEdit>(d, nom);
}
void cliquer(QDialog &d, const char *nom)
{
    QTest::mouseClick(controle<QPushButton>(d, nom), Qt::LeftButton);
}
// Clicks the box's indicator, at its left edge.
void cocher(QDialog &d)
{
    QCheckBox *c = controle<QCheckBox>(d, "chkPosForcee");
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
}
// Types the text key by key; letters beyond ASCII come as key events carrying their text.
void taper(QLineEdit *e, const QString &texte)
{
    for (const QChar c : texte) {
        if (c.unicode() < 128)
            QTest::keyClick(e, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
void remplacer(QLineEdit *e, const QString &texte)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    taper(e, texte);
}

// Sets the default locale for one test and puts the previous one back.
struct LocaleGuard {
    QLocale avant;
    explicit LocaleGuard(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(avant); }
};
}

class tst_frmProperties : public QObject {
    Q_OBJECT

    // A frame on the map "R / A, B", node 1 forced at (12, -34) with a URL.
    struct Fixture : FrameFixture {
        Fixture()
        {
            doc.Noeuds = ::outlineMap(QStringLiteral("R\n  A\n  B"));
            doc.Noeuds[1].URL = QStringLiteral("http://a.example");
            doc.Noeuds[1].X = 12;
            doc.Noeuds[1].Y = -34;
            doc.Noeuds[1].PosForcee = true;
            mapWindow().Redessiner();
        }
        void editer(qint32 index, std::function<void(QDialog &)> work)
        {
            toolkit.answerModal(std::move(work));
            frame.editor().nodeCommands().editProperties(index);
            QVERIFY(toolkit.allAnswered());
        }
    };

private slots:
    void controls()
    {
        Fixture f;
        f.editer(1, [&](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Propriétés du noeud"));
            QVERIFY(
                !(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
            QCOMPARE(d.minimumSize(), d.maximumSize());
            struct Attendu {
                const char *nom;
                const char *texte;
            };
            const Attendu attendus[] = {
                { "Label1", "Légende" },
                { "txtLegende", "A" },
                { "Label2", "URL :" },
                { "txtURL", "http://a.example" },
                { "chkPosForcee", "&Position forcée" },
                { "lblx", "X" },
                { "txtX", "12" },
                { "lbly", "Y" },
                { "txtY", "-34" },
                { "cmdOk", "&Ok" },
                { "cmdAnnuler", "&Annuler" },
                { "cmdAide", "&Aide" },
            };
            for (const Attendu &a : attendus)
                QCOMPARE(controle<QWidget>(d, a.nom)->property("text").toString(),
                    QString::fromUtf8(a.texte));
            const QStringList defauts = dialogLayoutFaults(d);
            QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
            QCOMPARE(d.findChildren<QWidget *>().size(), int(std::size(attendus)));
            QVERIFY(controle<QPushButton>(d, "cmdOk")->isDefault());
            QVERIFY(!controle<QPushButton>(d, "cmdAnnuler")->isDefault());
            for (const char *nom : { "txtLegende", "txtURL", "txtX", "txtY" })
                QCOMPARE(champ(d, nom)->maxLength(), std::numeric_limits<int>::max());

            // Focus starts in the caption and Tab walks the controls in order.
            QStringList ordre;
            for (int i = 0; i < 9; ++i) {
                QWidget *focus = d.focusWidget();
                QVERIFY(focus);
                ordre << focus->objectName();
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            QCOMPARE(ordre,
                QStringList({ "txtLegende", "txtURL", "chkPosForcee", "txtX", "txtY", "cmdOk",
                    "cmdAnnuler", "cmdAide", "txtLegende" }));

            // Escape, wherever the focus is, closes nothing.
            QTest::keyClick(champ(d, "txtLegende"), Qt::Key_Escape);
            QTest::keyClick(controle<QPushButton>(d, "cmdAnnuler"), Qt::Key_Escape);
            QVERIFY(d.isVisible());
            // Help shows topic 1 and leaves the dialog open.
            cliquer(d, "cmdAide");
            QVERIFY(d.isVisible());
            cliquer(d, "cmdAnnuler");
        });
        const auto aide = f.toolkit.requestsOf(QStringLiteral("help"));
        QCOMPARE(aide.size(), 1);
        QCOMPARE(aide[0].text, QString::number(int(HelpCommand::Topic)));
        QCOMPARE(aide[0].extra, QStringLiteral("1"));
        QCOMPARE(f.doc.Noeuds.size(), 3);
        QVERIFY(!f.doc.Modifie);
    }

    // Each row breaks one control of the real dialog on purpose: the layout checks must name
    // the fault, so a wrong constant in the dialog cannot pass them.
    void layoutFaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("change"); // added to the control's edges: left, top, right, bottom
        QTest::addColumn<QString>("fault");
        QTest::newRow("X field over the Y label")
            << "txtX" << QRect(0, 0, 30, 0) << "txtX et lbly se chevauchent";
        QTest::newRow("caption field over its label")
            << "txtLegende" << QRect(-30, 0, 0, 0) << "Label1 et txtLegende se chevauchent";
        QTest::newRow("Aide past the right edge")
            << "cmdAide" << QRect(40, 0, 40, 0) << "cmdAide dépasse de la boîte";
        QTest::newRow("URL field too low") << "txtURL" << QRect(0, 0, 0, -12) << "txtURL : ";
        QTest::newRow("check box too narrow")
            << "chkPosForcee" << QRect(0, 0, -60, 0) << "chkPosForcee : légende";
        QTest::newRow("Ok button above the fields")
            << "cmdOk" << QRect(0, -30, 0, -30) << "ordre de tabulation";
    }
    void layoutFaults()
    {
        QFETCH(QString, name);
        QFETCH(QRect, change);
        QFETCH(QString, fault);
        Fixture f;
        f.editer(1, [&](QDialog &d) {
            QWidget *w = controle<QWidget>(d, name.toLatin1().constData());
            w->setGeometry(w->geometry().adjusted(
                change.left(), change.top(), change.right(), change.bottom()));
            const QStringList defauts = dialogLayoutFaults(d);
            QVERIFY2(std::any_of(defauts.begin(), defauts.end(),
                         [&](const QString &t) { return t.startsWith(fault); }),
                qPrintable(defauts.join(QLatin1Char('\n'))));
            cliquer(d, "cmdAnnuler");
        });
    }

    void positionFields()
    {
        Fixture f;
        f.editer(1, [&](QDialog &d) {
            QLineEdit *x = champ(d, "txtX");
            QLineEdit *y = champ(d, "txtY");
            QVERIFY(x->isEnabled() && y->isEnabled());
            QVERIFY(controle<QLabel>(d, "lblx")->isEnabled());
            cocher(d);
            QVERIFY(!x->isEnabled() && !y->isEnabled());
            QVERIFY(!controle<QLabel>(d, "lbly")->isEnabled());
            QCOMPARE(x->text(), QString());
            QCOMPARE(y->text(), QString());
            cocher(d);
            QVERIFY(x->isEnabled() && y->isEnabled());
            QCOMPARE(x->text(), QString());
            QCOMPARE(y->text(), QString());
            cliquer(d, "cmdAnnuler");
        });
        // An unforced node opens with the fields empty and disabled.
        f.editer(2, [&](QDialog &d) {
            QVERIFY(!controle<QCheckBox>(d, "chkPosForcee")->isChecked());
            QVERIFY(!champ(d, "txtX")->isEnabled());
            QCOMPARE(champ(d, "txtY")->text(), QString());
            cliquer(d, "cmdAnnuler");
        });
    }

    void okWrites()
    {
        Fixture f;
        f.doc.Modifie = true; // the title is rebuilt even when the flag is already set
        f.editer(2, [&](QDialog &d) {
            remplacer(champ(d, "txtLegende"), QStringLiteral("Bé"));
            QTest::keyClicks(champ(d, "txtURL"), QStringLiteral(" x "));
            cocher(d);
            QTest::keyClicks(champ(d, "txtX"), QStringLiteral("-120"));
            QTest::keyClicks(champ(d, "txtY"), QStringLiteral("45"));
            // Enter in a field presses the default button.
            QTest::keyClick(champ(d, "txtY"), Qt::Key_Return);
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        const Noeud &n = f.doc.Noeuds[2];
        QCOMPARE(n.Legende, QStringLiteral("Bé"));
        QCOMPARE(n.URL, QStringLiteral(" x "));
        QVERIFY(n.PosForcee);
        QCOMPARE(QPoint(n.X, n.Y), QPoint(-120, 45));
        QCOMPARE(f.frame.windowTitle(), frameCaption(QStringLiteral("*")));

        // An empty caption is stored as it is; a forced node confirmed untouched stays put.
        f.editer(1, [&](QDialog &d) {
            remplacer(champ(d, "txtLegende"), QString());
            cliquer(d, "cmdOk");
        });
        QCOMPARE(f.doc.Noeuds[1].Legende, QString());
        QVERIFY(f.doc.Noeuds[1].PosForcee);
        QCOMPARE(QPoint(f.doc.Noeuds[1].X, f.doc.Noeuds[1].Y), QPoint(12, -34));
    }

    void okUntickedKeepsPosition()
    {
        Fixture f;
        // A record no child list reaches: no layout moves it, so what "Ok" stored shows.
        Noeud isole;
        isole.Legende = QStringLiteral("I");
        isole.X = 70;
        isole.Y = 80;
        isole.PosForcee = true;
        f.doc.Noeuds.append(isole);
        f.editer(3, [&](QDialog &d) {
            cocher(d);
            cliquer(d, "cmdOk");
        });
        QVERIFY(!f.doc.Noeuds[3].PosForcee);
        QCOMPARE(QPoint(f.doc.Noeuds[3].X, f.doc.Noeuds[3].Y), QPoint(70, 80));
        QVERIFY(f.doc.Modifie);
    }

    // Positions typed under a comma locale; an empty result means refused.
    void localePositions_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<qint32>>("attendu");
        QTest::newRow("12,5") << "12,5" << std::optional<qint32>(12);
        QTest::newRow("13,5") << "13,5" << std::optional<qint32>(14);
        QTest::newRow("-2,5") << "-2,5" << std::optional<qint32>(-2);
        QTest::newRow("whole") << "-7" << std::optional<qint32>(-7);
        QTest::newRow("lowest") << "-2147483648" << std::optional<qint32>(INT32_MIN);
        QTest::newRow("highest, rounded down")
            << "2147483647,4" << std::optional<qint32>(INT32_MAX);
        QTest::newRow("rounded past the top") << "2147483647,5" << std::optional<qint32>();
        QTest::newRow("too low") << "-2147483649" << std::optional<qint32>();
        QTest::newRow("empty") << "" << std::optional<qint32>();
        QTest::newRow("not a number") << "douze" << std::optional<qint32>();
        QTest::newRow("point, not comma") << "12.5" << std::optional<qint32>();
    }
    void localePositions()
    {
        QFETCH(QString, texte);
        QFETCH(std::optional<qint32>, attendu);
        LocaleGuard francais(QLocale(QLocale::French, QLocale::France));
        Fixture f;
        f.editer(2, [&](QDialog &d) {
            remplacer(champ(d, "txtLegende"), QStringLiteral("changé"));
            cocher(d);
            QTest::keyClicks(champ(d, "txtX"), QStringLiteral("3"));
            QTest::keyClicks(champ(d, "txtY"), texte);
            cliquer(d, "cmdOk");
            if (attendu)
                return;
            // Refused: said so, the dialog stays open and the node is untouched.
            QVERIFY(d.isVisible());
            QCOMPARE(d.focusWidget(), champ(d, "txtY"));
            cliquer(d, "cmdAnnuler");
        });
        const Noeud &n = f.doc.Noeuds[2];
        const auto messages = f.toolkit.requestsOf(QStringLiteral("message"));
        if (attendu) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(n.Y, *attendu);
            QCOMPARE(n.X, 3);
            QVERIFY(n.PosForcee);
        } else {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0].icon, MsgIcon::Error);
            QCOMPARE(messages[0].title, QStringLiteral("Erreur lors de l'édition du noeud..."));
            QVERIFY(messages[0].text.contains(QStringLiteral("-2147483648")));
            QCOMPARE(n.Legende, QStringLiteral("B"));
            QVERIFY(!n.PosForcee);
            QVERIFY(!f.doc.Modifie);
        }
    }

    // A comma in the caption or the URL is taken as typed; the map file writes the caption's
    // as "‚" and the URL's as %2C, and reads the caption's back as a comma.
    void commaTaken_data()
    {
        QTest::addColumn<QByteArray>("nom");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("relu");
        QTest::addColumn<QByteArray>("ligne");
        QTest::newRow("caption") << QByteArray("txtLegende") << "Budget, TVA comprise"
                                 << "Budget, TVA comprise"
                                 << QByteArray("    Budget\x82 TVA comprise,");
        QTest::newRow("URL") << QByteArray("txtURL") << "http://a.example/?a=1,2"
                             << "http://a.example/?a=1%2C2"
                             << QByteArray("    B,http://a.example/?a=1%2C2");
    }
    void commaTaken()
    {
        QFETCH(QByteArray, nom);
        QFETCH(QString, texte);
        QFETCH(QString, relu);
        QFETCH(QByteArray, ligne);
        Fixture f;
        f.editer(2, [&](QDialog &d) {
            remplacer(champ(d, nom.constData()), texte);
            cliquer(d, "cmdOk");
            QVERIFY(!d.isVisible());
        });
        QVERIFY(f.toolkit.requestsOf(QStringLiteral("message")).isEmpty());
        const Noeud &n = f.doc.Noeuds[2];
        QCOMPARE(nom == "txtURL" ? n.URL : n.Legende, texte);
        QVERIFY(f.doc.Modifie);
        const modES::WriteResult e = modES::Enregistrer(f.doc.Noeuds, 800, 600);
        QVERIFY2(e.bytes.contains(ligne), e.bytes.constData());
        const ReadResult l = modES::Ouvrir(e.bytes, 800, 600);
        QCOMPARE(nom == "txtURL" ? l.nodes[2].URL : l.nodes[2].Legende, relu);
    }

    void cancel_data()
    {
        QTest::addColumn<QString>("legende");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<bool>("supprime");
        QTest::newRow("untouched child") << "" << QPoint(0, 0) << true;
        QTest::newRow("captioned") << "B" << QPoint(0, 0) << false;
        QTest::newRow("empty but placed") << "" << QPoint(0, 5) << false;
    }
    void cancel()
    {
        QFETCH(QString, legende);
        QFETCH(QPoint, position);
        QFETCH(bool, supprime);
        Fixture f;
        Noeud &n = f.doc.Noeuds[2];
        n.Legende = legende;
        n.X = position.x();
        n.Y = position.y();
        n.PosForcee = true; // keeps the position through the redraws
        f.editer(2, [&](QDialog &d) {
            // What is typed counts for nothing: the stored record decides.
            remplacer(champ(d, "txtLegende"), QStringLiteral("tapé"));
            cliquer(d, "cmdAnnuler");
            QCOMPARE(d.result(), int(QDialog::Rejected));
        });
        QCOMPARE(f.doc.Noeuds.size(), supprime ? 2 : 3);
        QCOMPARE(f.doc.Noeuds[0].NbFils, quint8(supprime ? 1 : 2));
        if (!supprime)
            QCOMPARE(f.doc.Noeuds[2].Legende, legende);
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.toolkit.requestsOf(QStringLiteral("message")).isEmpty());
    }

    void cancelOnEmptyRoot()
    {
        Fixture f;
        f.doc.Noeuds[0].Legende.clear();
        f.editer(0, [&](QDialog &d) { cliquer(d, "cmdAnnuler"); });
        QCOMPARE(f.doc.Noeuds.size(), 3);
        const auto messages = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("impossible de supprimer le premier noeud !"));
    }

    void closeBoxWritesNothing()
    {
        Fixture f;
        f.doc.Noeuds[2].Legende.clear();
        f.editer(2, [&](QDialog &d) {
            taper(champ(d, "txtLegende"), QStringLiteral("tapé"));
            d.close();
        });
        QCOMPARE(f.doc.Noeuds.size(), 3);
        QCOMPARE(f.doc.Noeuds[2].Legende, QString());
        QVERIFY(!f.doc.Modifie);
    }
};

QTEST_MAIN(tst_frmProperties)
#include "tst_frmProperties.moc"

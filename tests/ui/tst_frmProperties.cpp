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
// Looks the control up by object name and by type T, so a control of another class under the same
// name is not found either. qFatal ends the whole test program, which is why callers use the
// result without a null check.
template <typename T> T *control(QDialog &d, const char *controlName)
{
    T *w = d.findChild<T *>(QString::fromLatin1(controlName));
    if (!w)
        qFatal("no control %s", controlName);
    return w;
}
QLineEdit *field(QDialog &d, const char *controlName)
{
    return control<QLineEdit>(d, controlName);
}
void click(QDialog &d, const char *controlName)
{
    QTest::mouseClick(control<QPushButton>(d, controlName), Qt::LeftButton);
}
// Clicks the box's indicator, at its left edge.
void check(QDialog &d)
{
    // Each call toggles the box rather than setting a state, so its effect depends on how the node
    // opened: node 1 of the fixture starts ticked, node 2 unticked. The click goes near the left
    // edge because the centre of a wide box can lie beyond its caption, where a click does
    // nothing.
    QCheckBox *c = control<QCheckBox>(d, "chkPosForcee");
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
}
// Types the text key by key; letters beyond ASCII come as key events carrying their text.
void type(QLineEdit *e, const QString &text)
{
    // The loop goes by UTF-16 unit. "é" is 233, so it takes the second branch, while "B" is 66 and
    // goes through keyClick, which accepts a plain char only.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(e, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
// Empties the field through the keyboard and then types, so the dialog sees the same events as
// from a user. With an empty text the Delete key alone does the work and the field ends up blank.
void replace(QLineEdit *e, const QString &text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    type(e, text);
}

// Sets the default locale for one test and puts the previous one back.
struct LocaleGuard {
    // A default-constructed QLocale is a copy of the current default. As a member it is
    // initialised before the constructor body runs, so it holds the old locale by the time
    // setDefault replaces it. The destructor also runs when a failing check returns early from the
    // test.
    QLocale before;
    explicit LocaleGuard(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(before); }
};
}

// Each test builds its own Fixture, so no document state passes from one test or data row to the
// next. The dialog is checked inside the function given to edit(), and the document after edit()
// returns.
class tst_frmProperties : public QObject {
    Q_OBJECT

    // A frame on the map "R / A, B", node 1 forced at (12, -34) with a URL.
    struct Fixture : FrameFixture {
        Fixture()
        {
            // The records come in outline order: R is index 0, A is 1 and B is 2. The tests
            // address nodes by these numbers.
            doc.Noeuds = ::outlineMap(QStringLiteral("R\n  A\n  B"));
            doc.Noeuds[1].URL = QStringLiteral("http://a.example");
            doc.Noeuds[1].X = 12;
            doc.Noeuds[1].Y = -34;
            doc.Noeuds[1].PosForcee = true;
            // The fields above were written straight into the record, so the map is redrawn to
            // take them in before a dialog opens.
            mapWindow().Redessiner();
        }
        // Opens the dialog on a node and runs the given work on it while it is modal. Each script
        // passed in also closes the dialog, by a button, Enter or close(). A failing QVERIFY or
        // QCOMPARE in the work returns from that function only, and one in here returns from
        // edit() only: the calling test goes on with its next statement.
        void edit(qint32 index, std::function<void(QDialog &)> work)
        {
            // The answer has to be queued before editProperties, which opens the dialog the answer
            // is for. The allAnswered check afterwards catches a dialog that never opened, since
            // the checks in the work would then be skipped without a failure.
            toolkit.answerModal(std::move(work));
            frame.editor().nodeCommands().editProperties(index);
            QVERIFY(toolkit.allAnswered());
        }
    };

private slots:
    void controls()
    {
        Fixture f;
        f.edit(1, [&](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Propriétés du noeud"));
            QVERIFY(
                !(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
            // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
            QCOMPARE(d.minimumSize(), d.maximumSize());
            struct ExpectedWidget {
                const char *controlName;
                const char *text;
            };
            const ExpectedWidget expectedWidgets[] = {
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
            // Labels, line edits, buttons and the check box all have a Qt property named "text",
            // so one table can cover them through a plain QWidget pointer.
            for (const ExpectedWidget &a : expectedWidgets)
                QCOMPARE(control<QWidget>(d, a.controlName)->property("text").toString(),
                    QString::fromUtf8(a.text));
            const QStringList faults = dialogLayoutFaults(d);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            // The table finds a missing or misnamed control, the count finds an extra one: a
            // widget added to the dialog fails here until it gets a row above.
            QCOMPARE(d.findChildren<QWidget *>().size(), int(std::size(expectedWidgets)));
            QVERIFY(control<QPushButton>(d, "cmdOk")->isDefault());
            QVERIFY(!control<QPushButton>(d, "cmdAnnuler")->isDefault());
            // A QLineEdit stops at 32767 characters unless told otherwise, so this fails if the
            // dialog leaves a field at that default.
            for (const char *controlName : { "txtLegende", "txtURL", "txtX", "txtY" })
                QCOMPARE(field(d, controlName)->maxLength(), std::numeric_limits<int>::max());

            // Focus starts in the caption and Tab walks the controls in order.
            QStringList order;
            // Eight controls take the focus, and the ninth step shows that Tab wraps from the last
            // one back to the caption.
            for (int i = 0; i < 9; ++i) {
                QWidget *focus = d.focusWidget();
                QVERIFY(focus);
                order << focus->objectName();
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            QCOMPARE(order,
                QStringList({ "txtLegende", "txtURL", "chkPosForcee", "txtX", "txtY", "cmdOk",
                    "cmdAnnuler", "cmdAide", "txtLegende" }));

            // Escape, wherever the focus is, closes nothing.
            QTest::keyClick(field(d, "txtLegende"), Qt::Key_Escape);
            QTest::keyClick(control<QPushButton>(d, "cmdAnnuler"), Qt::Key_Escape);
            QVERIFY(d.isVisible());
            // Help shows topic 1 and leaves the dialog open.
            click(d, "cmdAide");
            QVERIFY(d.isVisible());
            click(d, "cmdAnnuler");
        });
        const auto help = f.toolkit.requestsOf(QStringLiteral("help"));
        QCOMPARE(help.size(), 1);
        QCOMPARE(help[0].text, QString::number(int(HelpCommand::Topic)));
        QCOMPARE(help[0].extra, QStringLiteral("1"));
        // Cancel can remove a node, as cancel() below shows. Node 1 has a caption, so all three
        // must still be there.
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
        f.edit(1, [&](QDialog &d) {
            QWidget *w = control<QWidget>(d, name.toLatin1().constData());
            w->setGeometry(w->geometry().adjusted(
                change.left(), change.top(), change.right(), change.bottom()));
            const QStringList faults = dialogLayoutFaults(d);
            // One change can cause several faults, so it is enough that one of them begins with
            // the expected text. The rows can therefore give just the start of a message.
            QVERIFY2(std::any_of(faults.begin(), faults.end(),
                         [&](const QString &t) { return t.startsWith(fault); }),
                qPrintable(faults.join(QLatin1Char('\n'))));
            click(d, "cmdAnnuler");
        });
    }

    void positionFields()
    {
        Fixture f;
        f.edit(1, [&](QDialog &d) {
            QLineEdit *x = field(d, "txtX");
            QLineEdit *y = field(d, "txtY");
            QVERIFY(x->isEnabled() && y->isEnabled());
            QVERIFY(control<QLabel>(d, "lblx")->isEnabled());
            check(d);
            QVERIFY(!x->isEnabled() && !y->isEnabled());
            QVERIFY(!control<QLabel>(d, "lbly")->isEnabled());
            // Unticking wipes the 12 and -34 shown at opening, and ticking again below enables the
            // fields but does not bring the numbers back.
            QCOMPARE(x->text(), QString());
            QCOMPARE(y->text(), QString());
            check(d);
            QVERIFY(x->isEnabled() && y->isEnabled());
            QCOMPARE(x->text(), QString());
            QCOMPARE(y->text(), QString());
            click(d, "cmdAnnuler");
        });
        // An unforced node opens with the fields empty and disabled.
        f.edit(2, [&](QDialog &d) {
            QVERIFY(!control<QCheckBox>(d, "chkPosForcee")->isChecked());
            QVERIFY(!field(d, "txtX")->isEnabled());
            QCOMPARE(field(d, "txtY")->text(), QString());
            click(d, "cmdAnnuler");
        });
    }

    void okWrites()
    {
        Fixture f;
        f.doc.Modifie = true; // the title is rebuilt even when the flag is already set
        f.edit(2, [&](QDialog &d) {
            replace(field(d, "txtLegende"), QStringLiteral("Bé"));
            // This field starts empty, so the text is typed without clearing it first. The spaces
            // at both ends must survive, as the URL is stored untrimmed.
            QTest::keyClicks(field(d, "txtURL"), QStringLiteral(" x "));
            // The box must be ticked before the numbers are typed: node 2 is unforced, and its
            // disabled position fields would take no keys.
            check(d);
            QTest::keyClicks(field(d, "txtX"), QStringLiteral("-120"));
            QTest::keyClicks(field(d, "txtY"), QStringLiteral("45"));
            // Enter in a field presses the default button.
            QTest::keyClick(field(d, "txtY"), Qt::Key_Return);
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
        f.edit(1, [&](QDialog &d) {
            replace(field(d, "txtLegende"), QString());
            click(d, "cmdOk");
        });
        QCOMPARE(f.doc.Noeuds[1].Legende, QString());
        QVERIFY(f.doc.Noeuds[1].PosForcee);
        QCOMPARE(QPoint(f.doc.Noeuds[1].X, f.doc.Noeuds[1].Y), QPoint(12, -34));
    }

    void okUntickedKeepsPosition()
    {
        Fixture f;
        // A record no child list reaches: no layout moves it, so what "Ok" stored shows.
        Noeud isolated;
        isolated.Legende = QStringLiteral("I");
        isolated.X = 70;
        isolated.Y = 80;
        isolated.PosForcee = true;
        // The new record gets index 3, and the child count of its would-be parent is left alone.
        f.doc.Noeuds.append(isolated);
        f.edit(3, [&](QDialog &d) {
            check(d);
            click(d, "cmdOk");
        });
        QVERIFY(!f.doc.Noeuds[3].PosForcee);
        // Unticking emptied both fields, yet the old numbers remain: without the tick, Ok drops
        // PosForcee and leaves X and Y alone.
        QCOMPARE(QPoint(f.doc.Noeuds[3].X, f.doc.Noeuds[3].Y), QPoint(70, 80));
        QVERIFY(f.doc.Modifie);
    }

    // Positions typed under a comma locale; an empty result means refused.
    void localePositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint32>>("expected");
        // Halves go to the even neighbour: 12,5 gives 12, 13,5 gives 14 and -2,5 gives -2.
        // Rounding halves away from zero would give 13, 14 and -3, so the first and third rows
        // tell the two apart.
        QTest::newRow("12,5") << "12,5" << std::optional<qint32>(12);
        QTest::newRow("13,5") << "13,5" << std::optional<qint32>(14);
        QTest::newRow("-2,5") << "-2,5" << std::optional<qint32>(-2);
        QTest::newRow("whole") << "-7" << std::optional<qint32>(-7);
        QTest::newRow("lowest") << "-2147483648" << std::optional<qint32>(INT32_MIN);
        QTest::newRow("highest, rounded down")
            << "2147483647,4" << std::optional<qint32>(INT32_MAX);
        // The range applies to the rounded value. 2147483647,5 lies between an odd and an even
        // number and goes to the even 2147483648, one above INT32_MAX, whereas 2147483647,4 in the
        // row before still rounds down to the limit.
        QTest::newRow("rounded past the top") << "2147483647,5" << std::optional<qint32>();
        QTest::newRow("too low") << "-2147483649" << std::optional<qint32>();
        QTest::newRow("empty") << "" << std::optional<qint32>();
        QTest::newRow("not a number") << "douze" << std::optional<qint32>();
        // The decimal sign here is the comma, so the point makes the whole text invalid; it is not
        // read as 12 or 125.
        QTest::newRow("point, not comma") << "12.5" << std::optional<qint32>();
    }
    void localePositions()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint32>, expected);
        // Declared before the fixture, so the frame and the dialog are built under the French
        // locale and are destroyed before the old one comes back.
        LocaleGuard french(QLocale(QLocale::French, QLocale::France));
        Fixture f;
        f.edit(2, [&](QDialog &d) {
            // The caption is valid and changed on purpose. When Y is refused, the checks at the
            // end expect "B" again, which shows that Ok stores nothing unless every field passes.
            replace(field(d, "txtLegende"), QStringLiteral("changé"));
            check(d);
            QTest::keyClicks(field(d, "txtX"), QStringLiteral("3"));
            QTest::keyClicks(field(d, "txtY"), text);
            click(d, "cmdOk");
            // An accepted position has already closed the dialog, so there is nothing left to
            // cancel.
            if (expected)
                return;
            // Refused: said so, the dialog stays open and the node is untouched.
            QVERIFY(d.isVisible());
            // The focus is on the field at fault, X being valid in every row.
            QCOMPARE(d.focusWidget(), field(d, "txtY"));
            click(d, "cmdAnnuler");
        });
        const Noeud &n = f.doc.Noeuds[2];
        const auto messages = f.toolkit.requestsOf(QStringLiteral("message"));
        if (expected) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(n.Y, *expected);
            QCOMPARE(n.X, 3);
            QVERIFY(n.PosForcee);
        } else {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0].icon, MsgIcon::Error);
            QCOMPARE(messages[0].title, QStringLiteral("Erreur lors de l'édition du noeud..."));
            // The message states the lowest allowed value, in plain digits without the grouping
            // French numbers can have.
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
        QTest::addColumn<QByteArray>("controlName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reread");
        QTest::addColumn<QByteArray>("line");
        // In a line of the file a comma separates the caption from the URL, here an empty one,
        // hence the comma at the end. The space after \x82 also ends the escape: a hexadecimal
        // digit there would be read as part of it.
        QTest::newRow("caption") << QByteArray("txtLegende") << "Budget, TVA comprise"
                                 << "Budget, TVA comprise"
                                 << QByteArray("    Budget\x82 TVA comprise,");
        // The URL does not come back as typed: %2C is left encoded on reading, so this row's
        // reread text differs from its input.
        QTest::newRow("URL") << QByteArray("txtURL") << "http://a.example/?a=1,2"
                             << "http://a.example/?a=1%2C2"
                             << QByteArray("    B,http://a.example/?a=1%2C2");
    }
    void commaTaken()
    {
        QFETCH(QByteArray, controlName);
        QFETCH(QString, text);
        QFETCH(QString, reread);
        QFETCH(QByteArray, line);
        Fixture f;
        f.edit(2, [&](QDialog &d) {
            replace(field(d, controlName.constData()), text);
            click(d, "cmdOk");
            QVERIFY(!d.isVisible());
        });
        QVERIFY(f.toolkit.requestsOf(QStringLiteral("message")).isEmpty());
        const Noeud &n = f.doc.Noeuds[2];
        // The document keeps the plain comma; the replacement happens only when the map is written
        // below.
        QCOMPARE(controlName == "txtURL" ? n.URL : n.Legende, text);
        QVERIFY(f.doc.Modifie);
        const modES::WriteResult e = modES::Enregistrer(f.doc.Noeuds, 800, 600);
        QVERIFY2(e.bytes.contains(line), e.bytes.constData());
        const ReadResult l = modES::Ouvrir(e.bytes, 800, 600);
        QCOMPARE(controlName == "txtURL" ? l.nodes[2].URL : l.nodes[2].Legende, reread);
    }

    void cancel_data()
    {
        QTest::addColumn<QString>("legende");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<bool>("deleted");
        // Cancel removes a node whose stored caption is empty and whose position is (0, 0), even
        // though PosForcee is set. A caption, or a single non-zero coordinate such as Y = 5 in the
        // last row, is enough to keep it.
        QTest::newRow("untouched child") << "" << QPoint(0, 0) << true;
        QTest::newRow("captioned") << "B" << QPoint(0, 0) << false;
        QTest::newRow("empty but placed") << "" << QPoint(0, 5) << false;
    }
    void cancel()
    {
        QFETCH(QString, legende);
        QFETCH(QPoint, position);
        QFETCH(bool, deleted);
        Fixture f;
        // This reference is for the setup only. The edit may remove the record, so the checks
        // after it index the list again.
        Noeud &n = f.doc.Noeuds[2];
        n.Legende = legende;
        n.X = position.x();
        n.Y = position.y();
        n.PosForcee = true; // keeps the position through the redraws
        f.edit(2, [&](QDialog &d) {
            // What is typed counts for nothing: the stored record decides.
            replace(field(d, "txtLegende"), QStringLiteral("tapé"));
            click(d, "cmdAnnuler");
            QCOMPARE(d.result(), int(QDialog::Rejected));
        });
        QCOMPARE(f.doc.Noeuds.size(), deleted ? 2 : 3);
        // The root's child count must follow the removal, from 2 to 1, or it would no longer match
        // the list.
        QCOMPARE(f.doc.Noeuds[0].NbFils, quint8(deleted ? 1 : 2));
        if (!deleted)
            QCOMPARE(f.doc.Noeuds[2].Legende, legende);
        // Holds for the deleted row too: removing an untouched node through Cancel does not mark
        // the map as changed.
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.toolkit.requestsOf(QStringLiteral("message")).isEmpty());
    }

    // The root also has an empty caption here, but it cannot be removed: Cancel leads to one
    // message and all three nodes stay.
    void cancelOnEmptyRoot()
    {
        Fixture f;
        f.doc.Noeuds[0].Legende.clear();
        f.edit(0, [&](QDialog &d) { click(d, "cmdAnnuler"); });
        QCOMPARE(f.doc.Noeuds.size(), 3);
        const auto messages = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("impossible de supprimer le premier noeud !"));
    }

    void closeBoxWritesNothing()
    {
        Fixture f;
        // With an empty caption Cancel could remove the node. Closing the window must do neither
        // that nor store the typed text.
        f.doc.Noeuds[2].Legende.clear();
        f.edit(2, [&](QDialog &d) {
            type(field(d, "txtLegende"), QStringLiteral("tapé"));
            d.close();
        });
        QCOMPARE(f.doc.Noeuds.size(), 3);
        QCOMPARE(f.doc.Noeuds[2].Legende, QString());
        QVERIFY(!f.doc.Modifie);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// after it for the program to link.
QTEST_MAIN(tst_frmProperties)
#include "tst_frmProperties.moc"

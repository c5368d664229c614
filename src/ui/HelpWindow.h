// The program's help window: the French help pages in a browser with a contents button.
#pragma once

#include <QWidget>

class QHideEvent;
class QKeyEvent;
class QPushButton;
class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows `page` (a file name such as "100.html") of the help folder `folder`.
    void showPage(const QString &folder, const QString &page);

    QTextBrowser *browser() const { return m_browser; }
    // The page shown, as a file name inside the help folder ("index.html", "100.html"...).
    QString currentPage() const;

    // Puts a window that is not shown where the last help window was closed, at its size.
    void restorePlace();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTitle();

    QTextBrowser *m_browser = nullptr;
    QPushButton *m_contents = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    QString m_folder;
};

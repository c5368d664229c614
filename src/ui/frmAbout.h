// The about box: program name and version, description, disclaimer, system information.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSettings;
class Toolkit;

class frmAbout : public QDialog {
    Q_OBJECT

public:
    // `productAddress` is the product page shown in the description.
    frmAbout(Toolkit &toolkit, const QString &productAddress, QWidget *parent = nullptr);

    // The product page: the site from the settings (key "Options/SiteProduit", with a default
    // of our own) followed by "redirect.html?ramifexv04fr".
    static QString productAddress(const QSettings &settings);
    // The system information tools tried in turn, the first found on PATH being started.
    static QStringList systemInfoTools();

    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    // Starts the first system information tool found, or says that none is available.
    void StartSysInfo();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Toolkit &m_toolkit;
};

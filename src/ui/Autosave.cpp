// Recovery copies written on a pool thread from a snapshot of the map, and the start-up question.
#include "ui/Autosave.h"

#include "editor/Editor.h"
#include "editor/Toolkit.h"
#include "files/modES.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

#include <utility>

Autosave::Autosave(Editor &editor, QSettings &settings, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_folder(Recovery::defaultFolder())
{
    m_editor.setLockFolder(m_folder);
    connect(&m_timer, &QTimer::timeout, this, &Autosave::writeNow);
    // Saved, or given up on purpose: the copy has nothing left to keep.
    connect(&editor, &Editor::saved, this, &Autosave::removeCopy);
    connect(&editor, &Editor::changesDropped, this, &Autosave::removeCopy);
    bool ok = false;
    const int setting
        = settings.value(QStringLiteral("Options/IntervalleSauvegardeAuto"), DefaultInterval)
              .toInt(&ok);
    setInterval(ok ? setting : DefaultInterval);
}

Autosave::~Autosave()
{
    // The copy stays on disk unless it was removed: only its lock goes.
    waitForWrite();
}

void Autosave::setFolder(const QString &folder)
{
    m_folder = folder;
    m_editor.setLockFolder(folder);
}

void Autosave::setInterval(int seconds)
{
    m_interval = std::max(seconds, 0);
    m_timer.stop();
    // A timer that runs all the time: the first copy comes at most one interval after the
    // first unsaved change, and the next ones one interval apart while changes go on.
    if (m_interval > 0)
        m_timer.start(std::min(m_interval, 24 * 3600) * 1000);
}

void Autosave::writeNow()
{
    const Document &doc = m_editor.document();
    if (!doc.Modifie) {
        // Saved or opened by a path that did not say so: the file on disk is the map.
        if (!copyPath().isEmpty())
            removeCopy();
        return;
    }
    if (m_writing.exchange(true))
        return;
    // The node array is shared, not copied: the interface thread only pays for a copy when it
    // next changes the map. Serialising and writing happen on the pool thread.
    const NoeudList nodes = doc.Noeuds;
    const QSizeF size = m_editor.drawingAreaSize();
    Recovery::CopyInfo info { doc.NomFichier, QDateTime::currentDateTime(), float(size.width()),
        float(size.height()) };
    quint64 generation;
    {
        QMutexLocker locker(&m_mutex);
        generation = m_generation;
    }
    const QString folder = m_folder;
    // One write at a time (m_writing): the thread of the last one has ended or is ending.
    waitForWrite();
    m_writer = std::thread([this, nodes, info, generation, folder] {
        writeCopy(nodes, info, generation, folder);
        m_writing = false;
    });
}

void Autosave::writeCopy(const NoeudList &nodes, const Recovery::CopyInfo &info, quint64 generation,
    const QString &folder)
{
    const modES::WriteResult written = modES::Enregistrer(nodes, info.W, info.H);
    if (written.error)
        return;
    // A map file cannot hold what another editor's file gave the nodes (a .mm's notes, an
    // OPML feed's addresses): it goes beside the map, so that the copy loses nothing.
    const QByteArray extras = Recovery::extrasOf(nodes, written.bytes);
    std::shared_ptr<Recovery::Copy> copy;
    QString reason;
    {
        QMutexLocker locker(&m_mutex);
        if (generation != m_generation || (written.bytes == m_lastBytes && extras == m_lastExtras))
            return;
        if (!m_copy)
            m_copy = Recovery::Copy::create(folder, &reason);
        copy = m_copy;
    }
    // A copy that cannot be made or written is tried again at the next tick; editing goes on,
    // and the user hears of it once (on the interface thread; dropped if this object is gone).
    const auto report = [this](const QString &text) {
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                if (text.isEmpty())
                    writeSucceeded();
                else
                    writeFailed(text);
            },
            Qt::QueuedConnection);
    };
    if (!copy) {
        report(reason);
        return;
    }
    // Written outside the mutex: saving the map meanwhile removes the copy at once, and the
    // files this write puts back are removed below.
    reason = copy->write(written.bytes, info, extras);
    const bool wasWritten = reason.isEmpty();
    QMutexLocker locker(&m_mutex);
    if (generation != m_generation) {
        if (copy != m_copy)
            copy->remove();
        return;
    }
    if (wasWritten) {
        m_lastBytes = written.bytes;
        m_lastExtras = extras;
    }
    report(reason);
}

void Autosave::writeFailed(const QString &reason)
{
    if (std::exchange(m_failing, true))
        return;
    m_editor.toolkit().notice(
        QStringLiteral("La copie de secours de la carte n'a pas pu être écrite : %1\r\n"
                       "Tant qu'elle ne peut pas l'être, seul l'enregistrement garde vos "
                       "modifications.")
            .arg(reason),
        QStringLiteral("Copie de secours..."), MsgIcon::Warning);
}

void Autosave::waitForWrite()
{
    if (m_writer.joinable())
        m_writer.join();
}

void Autosave::removeCopy()
{
    std::shared_ptr<Recovery::Copy> copy;
    {
        QMutexLocker locker(&m_mutex);
        ++m_generation;
        copy = std::move(m_copy);
        m_lastBytes.clear();
        m_lastExtras.clear();
    }
    if (copy)
        copy->remove();
}

QString Autosave::copyPath() const
{
    QMutexLocker locker(&m_mutex);
    return m_copy ? m_copy->path() : QString();
}

void Autosave::offerToDelete(Recovery::Copy &copy, const QString &reason)
{
    const MsgAnswer answer = m_editor.toolkit().messageBox(
        QStringLiteral("La copie de secours « %1 » ne peut pas être récupérée : %2\r\n\r\n"
                       "Voulez-vous la supprimer ?\r\n"
                       "Oui : la supprimer ; Non : la garder dans son dossier, sans plus la "
                       "proposer.")
            .arg(copy.path(), reason),
        QStringLiteral("Récupération d'une carte..."), MsgIcon::Warning, MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes)
        copy.remove();
    else
        copy.setAside();
}

bool Autosave::offerRecovery()
{
    return offerCopies([this]() -> Autosave & { return *this; }, false) > 0;
}

int Autosave::offerRecovery(const std::function<Autosave &()> &place)
{
    return offerCopies(place, true);
}

void Autosave::adopt(
    std::unique_ptr<Recovery::Copy> copy, const QByteArray &bytes, const QByteArray &extras)
{
    removeCopy();
    QMutexLocker locker(&m_mutex);
    m_copy = std::move(copy);
    m_lastBytes = bytes;
    m_lastExtras = extras;
}

int Autosave::offerCopies(const std::function<Autosave &()> &place, bool all)
{
    int recovered = 0;
    // What crashes left of copies whose other half never came, first.
    Recovery::removeOrphans(m_folder);
    auto copies = Recovery::Copy::leftBehind(m_folder);
    for (auto &copy : copies) {
        QByteArray bytes;
        QByteArray extras;
        Recovery::CopyInfo info;
        if (!copy->read(bytes, info, &extras)) {
            offerToDelete(*copy, QStringLiteral("ses fichiers manquent ou ne peuvent être lus."));
            continue;
        }
        // A note whose time cannot be read: the map's own file says when it was written.
        if (!info.time.isValid())
            info.time = QFileInfo(copy->path()).lastModified();
        const QString whose = info.fileName.isEmpty()
            ? QStringLiteral("d'une carte jamais enregistrée")
            : QStringLiteral("de « %1 »").arg(info.fileName);
        const QString text
            = QStringLiteral("Ramifex s'est arrêté sans que les modifications %1 soient "
                             "enregistrées. Une copie de secours du %2 a été gardée.\r\n\r\n"
                             "Voulez-vous récupérer cette carte ? Elle s'ouvre alors, à "
                             "enregistrer ensuite ; « Plus tard » garde la copie pour un "
                             "prochain démarrage.")
                  .arg(whose, info.time.toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm:ss")));
        const MsgAnswer answer = m_editor.toolkit().choiceBox(text,
            QStringLiteral("Récupération d'une carte..."), MsgIcon::Warning,
            { QStringLiteral("&Récupérer"), QStringLiteral("&Supprimer la copie"),
                QStringLiteral("&Plus tard") });
        if (answer == MsgAnswer::No) {
            copy->remove();
            continue;
        }
        if (answer != MsgAnswer::Yes)
            continue;
        const QSizeF area = m_editor.drawingAreaSize();
        // Read against the drawing area it was written for, so that forced nodes come back
        // where they were.
        ReadResult reading = modES::Ouvrir(bytes, info.W > 0 ? info.W : float(area.width()),
            info.H > 0 ? info.H : float(area.height()));
        if (!reading.ok()) {
            offerToDelete(*copy, reading.error->text);
            continue;
        }
        // Extras that do not belong to this map are left out, and the user hears of it: the
        // map itself is still worth having.
        const bool extrasLost
            = !extras.isEmpty() && !Recovery::restoreExtras(reading.nodes, extras, bytes);
        Autosave &keeper = place();
        keeper.m_editor.fileCommands().recoverMap(std::move(reading.nodes), info.fileName);
        if (extrasLost) {
            extras.clear();
            keeper.m_editor.toolkit().notice(
                QStringLiteral("La carte a été récupérée sans ce que ses noeuds tenaient d'un "
                               "autre format (notes, attributs, icônes...) : la copie de "
                               "secours de ces éléments est abîmée ou ne correspond pas à la "
                               "carte."),
                QStringLiteral("Récupération d'une carte..."), MsgIcon::Warning);
        }
        // The copy is this instance's now: kept up to date, and removed once the map is saved.
        // Extras left out are rewritten (here, none) at the next tick.
        keeper.adopt(std::move(copy), extrasLost ? QByteArray() : bytes, extras);
        ++recovered;
        if (!all)
            break;
    }
    return recovered;
}

// The recovery copy of the editor's map while it has unsaved changes, and the start-up question
// about the copies that a program which did not quit normally left behind.
#pragma once

#include "files/Recovery.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QSettings;
class Editor;

class Autosave : public QObject {
    Q_OBJECT

public:
    // The interval in seconds is the setting Options/IntervalleSauvegardeAuto (30 by default,
    // 0 turns the copies off).
    static constexpr int DefaultInterval = 30;

    Autosave(Editor &editor, QSettings &settings, QObject *parent = nullptr);
    ~Autosave() override;

    int interval() const { return m_interval; }
    void setInterval(int seconds);
    QString folder() const { return m_folder; }
    // The locks of the maps open here go beside the copies.
    void setFolder(const QString &folder);

    // What the timer does: when the map has unsaved changes, its copy is written off the
    // interface thread (unless a write is still going on, or nothing changed since the last).
    void writeNow();
    // Waits for the write in progress, if any.
    void waitForWrite();
    // The map was saved, its changes discarded, or the program quits normally: the copy goes.
    void removeCopy();
    // The copy being kept for the map, or the empty text.
    QString copyPath() const;

    // At start-up: for each copy left behind, oldest first, asks whether to recover it (the
    // map opens under its own file name, unsaved), keep it for later or delete it. True when
    // a map was recovered; the question then stops, and the other copies wait for later.
    bool offerRecovery();
    // The same question for every copy left behind; each map recovered goes to the copies'
    // keeper that `place` gives (a tab of its own). Returns how many were recovered.
    int offerRecovery(const std::function<Autosave &()> &place);

    // True while copies fail to be written: the user has been told once, and is told again
    // only after a copy has been written meanwhile.
    bool failing() const { return m_failing; }

private:
    // On the interface thread, after each write that was tried.
    void writeFailed(const QString &reason);
    void writeSucceeded() { m_failing = false; }
    // A copy that cannot be read or recovered: one question, delete it or set it aside.
    void offerToDelete(Recovery::Copy &copy, const QString &reason);

    // The question for each copy; recovered maps go where `place` says, and with `all` false
    // the first one ends the question.
    int offerCopies(const std::function<Autosave &()> &place, bool all);
    // The copy recovered into this keeper's map: kept up to date, removed once it is saved.
    void adopt(
        std::unique_ptr<Recovery::Copy> copy, const QByteArray &bytes, const QByteArray &extras);
    // On the pool thread: the bytes of the map, then the copy, unless it was removed meanwhile.
    void writeCopy(const NoeudList &nodes, const Recovery::CopyInfo &infos, quint64 generation,
        const QString &folder);

    Editor &m_editor;
    QTimer m_timer;
    // Writes the copies off the interface thread.
    std::thread m_writer;
    QString m_folder;
    int m_interval = DefaultInterval;
    std::atomic<bool> m_writing { false };
    bool m_failing = false;

    // Shared with the writing thread, under the mutex.
    mutable QMutex m_mutex;
    // Shared with a write in progress, so that removing the copy never waits for it.
    std::shared_ptr<Recovery::Copy> m_copy;
    QByteArray m_lastBytes;
    QByteArray m_lastExtras;
    // Raised when the copy is removed: a write begun before is then dropped.
    quint64 m_generation = 0;
};

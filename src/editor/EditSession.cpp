// The session's change announcements, its drawing area and the layout it is shown in.
#include "editor/EditSession.h"

#include "model/Folding.h"
#include "model/NodePositions.h"

#include <QSettings>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace {
const QString LayoutSetting = QStringLiteral("Options/Disposition");
}

EditSession::EditSession(Document &doc, Toolkit &toolkit, QSettings &settings, QObject *parent)
    : QObject(parent)
    , m_doc(doc)
    , m_toolkit(toolkit)
    , m_settings(settings)
    , m_steps(doc)
{
    connect(&m_steps, &EditHistory::changed, this, &EditSession::historyChanged);
    // Set straight into the field rather than through setLayoutKind, so that construction writes
    // no setting and emits no signal.
    m_layoutKind = layoutFromSetting(m_settings.value(LayoutSetting).toString());
}

EditSession::~EditSession() = default;

void EditSession::setLayoutKind(LayoutKind kind)
{
    if (kind == m_layoutKind)
        return;
    m_layoutKind = kind;
    m_settings.setValue(LayoutSetting, layoutSettingValue(kind));
    emit layoutKindChanged(kind);
    requestRedraw();
}

void EditSession::storePositions(const MapLayout &layout)
{
    NodePositions::store(m_doc.Noeuds, layout.positions, layout.placed);
}

void EditSession::setDrawingAreaSize(const QSizeF &size)
{
    // Positions are written relative to the drawing area; a zero-sized or closed map window
    // leaves the last size it had.
    if (size.width() > 0 && size.height() > 0)
        m_drawingAreaSize = size;
}

EditSession::ChangeScope::ChangeScope(EditSession &session)
    : m_session(session)
{
    ++m_session.m_scopeDepth;
}

EditSession::ChangeScope::~ChangeScope()
{
    // Only the outermost scope flushes: with two nested, the inner end takes the depth from 2 to 1
    // and announces nothing.
    if (--m_session.m_scopeDepth == 0)
        m_session.flush();
}

void EditSession::requestRedraw()
{
    // The flag is set before the depth is tested, since flush returns early when nothing is
    // pending.
    m_redrawPending = true;
    if (m_scopeDepth == 0)
        flush();
}

void EditSession::requestTitle()
{
    m_titlePending = true;
    if (m_scopeDepth == 0)
        flush();
}

void EditSession::redrawNow()
{
    // Clearing the flag keeps the flush at the scope's end from drawing a second time; a pending
    // title or reveal still waits for it.
    if (std::exchange(m_redrawPending, false))
        emit redrawRequested();
}

void EditSession::markModified()
{
    if (!m_doc.Modifie) {
        m_doc.Modifie = true;
        requestTitle();
    }
}

void EditSession::requestReveal(qint32 index)
{
    // With no outer scope open, this one flushes as it ends, once both fields are set. A later
    // request replaces an earlier one still pending.
    ChangeScope scope(*this);
    m_revealPending = index;
    m_centrePending = false;
}

void EditSession::requestCentre(qint32 index)
{
    ChangeScope scope(*this);
    m_revealPending = index;
    m_centrePending = true;
}

void EditSession::flush()
{
    // A new map, or one imported in the place of a file's: that file is no longer this map's.
    if (!m_fileGuard.path().isEmpty() && m_fileGuard.path() != m_doc.NomFichier)
        m_fileGuard.detach();
    // Node 0 can be revealed, so -1 stands for no request.
    if (!m_redrawPending && !m_titlePending && m_revealPending < 0)
        return;
    // Every pending flag is taken and cleared before the first signal, so what a slot requests
    // during this flush is not wiped out afterwards.
    const bool redraw = std::exchange(m_redrawPending, false);
    const bool title = std::exchange(m_titlePending, false);
    const qint32 reveal = std::exchange(m_revealPending, -1);
    const bool centre = std::exchange(m_centrePending, false);
    if (redraw)
        emit redrawRequested();
    // The node may have gone since the request, so its index is checked only now.
    if (m_doc.isNode(reveal)) {
        if (centre)
            emit centreRequested(reveal);
        else
            emit revealRequested(reveal);
    }
    if (title) {
        m_title = MajTitre(m_doc);
        emit titleChanged(m_title);
    }
    emit changed();
}

void EditSession::afterEdit()
{
    // Inside a scope both calls share one flush; outside, each can flush by itself.
    requestRedraw();
    markModified();
}

void EditSession::keepSelectionShown()
{
    // Only the selection moves here; the caller asks for the redraw.
    if (m_doc.isNode(m_doc.NoeudCourant))
        m_doc.NoeudCourant = Folding::shownAncestor(m_doc.Noeuds, m_doc.NoeudCourant);
}

void EditSession::ensureMapWindow()
{
    // Calling an empty std::function throws, and none is set until setMapWindowMaker.
    if (m_makeMapWindow)
        m_makeMapWindow();
}

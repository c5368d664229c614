// The editor: the one map being edited and every command that changes it, with no widget.
// The windows turn menus, toolbar, mouse and keys into its calls; it announces each change
// once, when the outermost command or input event ends. The session holds the map, its
// announcements and its history; the commands are three collaborators that share it. The menus
// call the collaborators; the editor hands on the commands that the map window and the
// autosave call on it.
#pragma once

#include "editor/EditSession.h"
#include "editor/FileCommands.h"
#include "editor/NodeCommands.h"
#include "editor/ViewState.h"

class Editor : public EditSession {
    Q_OBJECT

public:
    // `settings` is the per-user store of the recent-files list.
    Editor(Document &doc, Toolkit &toolkit, QSettings &settings, QObject *parent = nullptr);
    ~Editor() override;

    FileCommands &fileCommands() { return m_files; }
    NodeCommands &nodeCommands() { return m_nodes; }
    ViewState &viewState() { return m_view; }

    // --- What only the windows can do, handed in by the frame ---
    using PropertiesAnswer = NodeCommands::PropertiesAnswer;
    void setPropertiesDialog(
        std::function<PropertiesAnswer(const NodeFields &fields, bool withNote)> show)
    {
        m_nodes.setPropertiesDialog(std::move(show));
    }
    void setOpenElsewhere(std::function<bool(const QString &)> goTo)
    {
        m_files.setOpenElsewhere(std::move(goTo));
    }
    void setPictureDialog(std::function<std::optional<PictureChoice>(QSize canvas)> show)
    {
        m_files.setPictureDialog(std::move(show));
    }

    // --- File commands (FileCommands) ---
    void startNewMap() { m_files.startNewMap(); }
    void save() { m_files.save(); }
    QString askAuthor() { return m_files.askAuthor(); }
    bool askToSave(const QString &title = QStringLiteral("Nouveau fichier"))
    {
        return m_files.askToSave(title);
    }
    void checkFileOnDisk() { m_files.checkFileOnDisk(); }
    void recoverMap(NoeudList nodes, const QString &fileName)
    {
        m_files.recoverMap(std::move(nodes), fileName);
    }
    bool Enregistrer(const QString &path) { return m_files.Enregistrer(path); }
    bool Ouvrir(const QString &path) { return m_files.Ouvrir(path); }
    QString Ouvrir_DemanderNomFichier() { return m_files.Ouvrir_DemanderNomFichier(); }

    // --- Node commands (NodeCommands) ---
    void insertChild() { m_nodes.insertChild(); }
    void deleteSelected() { m_nodes.deleteSelected(); }
    void toggleForcedSelected() { m_nodes.toggleForcedSelected(); }
    void editProperties(qint32 index) { m_nodes.editProperties(index); }
    void editSelected() { m_nodes.editSelected(); }
    void select(qint32 index) { m_nodes.select(index); }
    void dragTo(qint32 index, qint32 x, qint32 y) { m_nodes.dragTo(index, x, y); }
    void endDrag() { m_nodes.endDrag(); }
    qint32 nodeToRename() { return m_nodes.nodeToRename(); }
    void renameNode(qint32 index, const QString &caption) { m_nodes.renameNode(index, caption); }
    qint32 addNodeInPlace(bool sibling) { return m_nodes.addNodeInPlace(sibling); }
    void finishAddInPlace(const QString &caption) { m_nodes.finishAddInPlace(caption); }
    void cancelAddInPlace() { m_nodes.cancelAddInPlace(); }
    void copySelected() { m_nodes.copySelected(); }
    void cutSelected() { m_nodes.cutSelected(); }
    void pasteUnderSelected() { m_nodes.pasteUnderSelected(); }
    void moveSelectedUp() { m_nodes.moveSelectedUp(); }
    void moveSelectedDown() { m_nodes.moveSelectedDown(); }
    void reparentNode(qint32 node, qint32 target) { m_nodes.reparentNode(node, target); }

    // --- View state (ViewState) ---
    void toggleFoldSelected() { m_view.toggleFoldSelected(); }
    void foldToLevel(qint32 level) { m_view.foldToLevel(level); }
    void unfoldAll() { m_view.unfoldAll(); }
    void selectUnfolded(qint32 index) { m_view.selectUnfolded(index); }
    void showNode(qint32 index, bool centre = false) { m_view.showNode(index, centre); }
    void goTo(TreeNavigation::Move move) { m_view.goTo(move); }

private:
    FileCommands m_files;
    NodeCommands m_nodes;
    ViewState m_view;
};

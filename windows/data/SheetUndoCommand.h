#pragma once

#include <QUndoCommand>
#include <functional>

namespace brevol {

// One undoable edit of the data sheet: what doing it and undoing it run.
// The data sheet's model builds these over the core's setters, with the
// state to put back captured in the functions.
class SheetUndoCommand : public QUndoCommand
{
public:
    // `done` says that the edit was already made when the command is pushed,
    // so the push does not make it a second time.
    SheetUndoCommand(const QString& text, std::function<void()> redo, std::function<void()> undo,
                     bool done = false);

    void redo() override;
    void undo() override;

private:
    std::function<void()> m_redo;
    std::function<void()> m_undo;
    bool m_skipRedo;
};

} // namespace brevol

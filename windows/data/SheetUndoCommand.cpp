/*
 * Runs the stored functions for undo and redo; built with done set, it skips only its first redo,
 * the one QUndoStack::push makes, and runs every later one.
 */
#include "windows/data/SheetUndoCommand.h"

namespace brevol {

SheetUndoCommand::SheetUndoCommand(const QString& text, std::function<void()> redo,
                                   std::function<void()> undo, bool done)
    : QUndoCommand(text), m_redo(std::move(redo)), m_undo(std::move(undo)), m_skipRedo(done)
{}

void SheetUndoCommand::redo()
{
    if (m_skipRedo) {
        m_skipRedo = false;
        return;
    }
    m_redo();
}

void SheetUndoCommand::undo()
{
    m_undo();
}

} // namespace brevol

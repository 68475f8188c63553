/*
 * Runs DataSheetModel over a small three-column project, with an undo stack and Qt's item model
 * tester in QtTest mode attached to each model. Every change signal is checked as cells are
 * written and as rows, columns, blocks, types and labels are changed, undone and redone. Cells are
 * addressed by 1-based row and column through cellIndex, while header sections count from 0.
 */
#include "windows/data/DataSheetModel.h"

#include "common/TestProject.h"
#include "project/ProjectOperations.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

using namespace brevol;

namespace {

// The display text of the cell at 1-based row and column.
QString Shown(const DataSheetModel& model, int row, int column)
{
    return model.data(model.cellIndex(row, column)).toString();
}

// Every cell's text, row by row, "|" between cells.
QString Cells(const DataSheetModel& model)
{
    QStringList rows;
    for (int r = 1; r <= model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= model.columnCount(); ++c) {
            cells << Shown(model, r, c);
        }
        rows << cells.join(u'|');
    }
    return rows.join(u'/');
}

} // namespace

// The model under Qt's model tester while every kind of edit is made, undone
// and redone: the views are told of each change in the order Qt requires.
class DataSheetModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Column 2 holds 2.25 under F4.1, so it shows one decimal while keeping the full value.
        // Column 3 is untyped text with a blank in row 2.
        m_project = test::MakeProject({{"R", "I1", "Resp 1", {"1", "0", "1"}},
                                       {"C", "F4.1", "Age", {"2.25", "3", ""}},
                                       {"", "", "Col 3", {"a", "", "long text"}}});
        m_project.modified = false;
        m_undo = std::make_unique<QUndoStack>();
        m_model = std::make_unique<DataSheetModel>(m_project, *m_undo);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void cleanup()
    {
        // The tester watches the model, so it goes first; the model goes before the undo stack it
        // pushes to.
        m_tester.reset();
        m_model.reset();
        m_undo.reset();
    }

    void showsTheSheetWhereItIs()
    {
        QCOMPARE(m_model->rowCount(), 3);
        QCOMPARE(m_model->columnCount(), 3);
        QCOMPARE(Shown(*m_model, 1, 2), QStringLiteral("2.3")); // a number cell's decimals
        QCOMPARE(m_model->data(m_model->cellIndex(1, 2), Qt::EditRole).toString(),
                 QStringLiteral("2.25"));
        // Section 1 is the second column, "Age".
        QCOMPARE(m_model->headerData(1, Qt::Horizontal, DataSheetModel::TypeRole).toString(),
                 QStringLiteral("C"));
        QCOMPARE(m_model->headerData(1, Qt::Horizontal, DataSheetModel::LabelRole).toString(),
                 QStringLiteral("Age"));
        // Section 2 of the row header is labelled "3": row numbers start at 1.
        QCOMPARE(m_model->headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
        QCOMPARE(
            m_model->data(m_model->cellIndex(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignVCenter | Qt::AlignRight);
        QCOMPARE(
            m_model->data(m_model->cellIndex(1, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignVCenter | Qt::AlignLeft);
        // Writing a cell changes the project's own sheet: nothing is copied.
        QVERIFY(m_model->setData(m_model->cellIndex(2, 3), QStringLiteral("b")));
        QCOMPARE(m_project.sheet.cellText(2, 3), "b");
        QVERIFY(m_project.modified);
    }

    void numberCellsRefuseText()
    {
        // Column 1 is numeric, so text is refused, but a formula is accepted and shows its value.
        QVERIFY(!m_model->setData(m_model->cellIndex(1, 1), QStringLiteral("abc")));
        QVERIFY(m_model->setData(m_model->cellIndex(1, 1), QStringLiteral("=3*3")));
        QCOMPARE(Shown(*m_model, 1, 1), QStringLiteral("9"));
        QCOMPARE(m_undo->count(), 1);
        QVERIFY(m_model->setData(m_model->cellIndex(1, 1), QStringLiteral("=3*3")));
        QCOMPARE(m_undo->count(), 1); // the same formula again is no edit
    }

    void everyEditIsUndoneAndRedoneInOneStep()
    {
        const QString original = Cells(*m_model);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);

        // 2.25 + 1 gives 3.25. Once A1 becomes 0, the formula recalculates to 2.25 through the
        // dataChanged signals counted below.
        m_model->enterText(1, 3, QStringLiteral("=A1+B1"));
        QCOMPARE(Shown(*m_model, 1, 3), QStringLiteral("3.25"));
        m_model->enterText(1, 1, QStringLiteral("0"));
        QCOMPARE(Shown(*m_model, 1, 3), QStringLiteral("2.25")); // recalculated
        QVERIFY(changed.count() >= 3);

        m_model->clearBlocks({CellBlock{1, 2, 3, 2}});
        QCOMPARE(Shown(*m_model, 1, 3), QStringLiteral("0"));
        // Inserting two columns at the front moves the formula from column 3 to column 5 and
        // shifts its references by two, from A1+B1 to C1+D1.
        m_model->insertColumns(SheetSpan{1, 2});
        QCOMPARE(m_model->columnCount(), 5);
        QCOMPARE(m_project.sheet.formula(1, 5), "=C1+D1");
        m_model->insertRows(SheetSpan{2, 1});
        QCOMPARE(m_model->rowCount(), 4);
        m_model->deleteColumns(DeletePlan{{1, 2}, true});
        m_model->deleteRows(DeletePlan{{2, 1}, true});
        QVERIFY(m_model->moveBlock(CellBlock{3, 3, 3, 3}, 2, 3)); // "long text" up one
        m_model->commitType(3, 1);
        m_model->commitLabel(3, QStringLiteral("Notes"));
        // Ten steps, one for each call from enterText through commitLabel.
        QCOMPARE(m_undo->count(), 10);
        const QString edited = Cells(*m_model);
        const std::vector<ColumnAttributes> editedSpecs{m_project.column(1), m_project.column(2),
                                                        m_project.column(3)};

        while (m_undo->canUndo()) {
            m_undo->undo();
        }
        QCOMPARE(Cells(*m_model), original);
        QCOMPARE(m_project.column(1).typeCode, "R");
        QCOMPARE(m_project.column(3).label, "Col 3");
        // Undoing back to the start removes the formula and gives the cleared cell its number kind
        // again.
        QCOMPARE(m_project.sheet.formulaCount(), 0u);
        QCOMPARE(m_project.sheet.cellKind(1, 2), CellKind::Number);

        while (m_undo->canRedo()) {
            m_undo->redo();
        }
        QCOMPARE(Cells(*m_model), edited);
        QCOMPARE(m_project.column(3), editedSpecs[2]);
        QCOMPARE(m_project.sheet.formula(1, 3), "=A1+B1");
    }

    void deletingTheOnlyRowMarksModifiedWithoutAStep()
    {
        Project one = test::MakeProject({{"", "", "Col 1", {"x"}}});
        DataSheetModel model(one, *m_undo);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Deleting the sole row and then the sole column leaves a 1 by 1 sheet. The project is
        // marked modified, but no undo step is pushed.
        model.deleteRows(RowsToDelete(one.sheet, {kAllColumns, 1, kAllColumns, 1}));
        model.deleteColumns(ColumnsToDelete(one.sheet, {1, kAllRows, 1, kAllRows}));
        QVERIFY(one.modified);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(m_undo->count(), 0);
    }

    void clearingBlankCellsIsNoStep()
    {
        // Row 2 of column 3 is already blank, so clearing it is neither a step nor a modification.
        m_model->clearBlocks({CellBlock{2, 3, 2, 3}});
        QCOMPARE(m_undo->count(), 0);
        QVERIFY(!m_project.modified);
    }

    void makesAnEqualsTextItsFormula()
    {
        // Written straight into the sheet, bypassing the model, so the cell holds plain text
        // beginning with "=".
        m_project.sheet.setCellText(2, 3, "=1+1");
        m_model->makeFormula(2, 3);
        QCOMPARE(Shown(*m_model, 2, 3), QStringLiteral("2"));
        m_undo->undo();
        QCOMPARE(Shown(*m_model, 2, 3), QStringLiteral("=1+1"));
        QVERIFY(!m_project.sheet.hasFormula(2, 3));
    }

private:
    // The model edits this project in place, as showsTheSheetWhereItIs checks through its own
    // sheet.
    Project m_project;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<DataSheetModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

QTEST_MAIN(DataSheetModelTest)
#include "DataSheetModelTest.moc"

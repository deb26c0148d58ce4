#include "TraceEditorModel.h"
#include "TrashedTracesModel.h"

#include <gtest/gtest.h>

namespace {

using List = TraceEditorModel::TraceList;

TEST(TraceEditorModelTest, DropRulesByQuarterOfTheTarget) {
    // Five traces in order; pictures 100 pixels wide.
    struct Case {
        int dragged, target;
        double x;
        List expected;
    } cases[] = {
        {1, 4, 10, {2, 3, 1, 4, 5}}, // left quarter, from before: just before the target
        {5, 2, 10, {1, 5, 2, 3, 4}}, // left quarter, from after
        {1, 4, 90, {2, 3, 4, 1, 5}}, // right quarter, from before: just after the target
        {5, 2, 90, {1, 2, 5, 3, 4}}, // right quarter, from after
        {1, 4, 50, {4, 2, 3, 1, 5}}, // middle: swapped
        {2, 2, 10, {1, 2, 3, 4, 5}}, // own left quarter: unchanged
        {2, 2, 50, {1, 2, 3, 4, 5}}, // own middle: unchanged
        {2, 2, 90, {1, 3, 2, 4, 5}}, // own right quarter: one place right
        {5, 5, 90, {1, 2, 3, 4, 5}}, // the last one cannot move right
        {1, 4, 25, {4, 2, 3, 1, 5}}, // the quarter's edge belongs to the middle
        {1, 4, 75, {4, 2, 3, 1, 5}},
    };
    for (const Case &c : cases) {
        TraceEditorModel m;
        m.initialize(5);
        m.drop(c.dragged, c.target, c.x, 100);
        EXPECT_EQ(m.channels(), c.expected) << c.dragged << " on " << c.target << " at " << c.x;
        EXPECT_EQ(m.history().size(), 2u);
    }
}

TEST(TraceEditorModelTest, InvertKillAndTheirSnapshots) {
    TraceEditorModel m;
    m.initialize(4);
    m.invert();
    EXPECT_EQ(m.channels(), (List{4, 3, 2, 1}));
    m.invert();
    EXPECT_EQ(m.channels(), (List{1, 2, 3, 4}));
    EXPECT_EQ(m.history().size(), 3u);
    EXPECT_FALSE(m.isChanged());

    m.kill(3);
    EXPECT_EQ(m.channels(), (List{1, 2, 4}));
    EXPECT_EQ(m.trashed(), (List{3}));
    EXPECT_TRUE(m.canReplaceTrashed());
    m.kill(3); // no longer listed: nothing removed, still a snapshot
    EXPECT_EQ(m.history().size(), 5u);

    TraceEditorModel one;
    one.initialize(1);
    one.invert();
    EXPECT_EQ(one.channels(), (List{1}));
    EXPECT_EQ(one.history().size(), 2u);
}

TEST(TraceEditorModelTest, UndoGoesBackToTheStartWithoutLimit) {
    TraceEditorModel m;
    m.initialize(3);
    EXPECT_EQ(m.undo(), TraceEditorModel::UndoNotice::NothingToUndo);
    for (int i = 0; i < 50; ++i)
        m.drop(1, 3, 90, 100);
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(m.undo(), TraceEditorModel::UndoNotice::None);
    EXPECT_EQ(m.undo(), TraceEditorModel::UndoNotice::ReloadOriginal);
    EXPECT_EQ(m.channels(), (List{1, 2, 3}));
    EXPECT_EQ(m.undo(), TraceEditorModel::UndoNotice::NothingToUndo);
    EXPECT_EQ(m.history().size(), 1u);
}

TEST(TraceEditorModelTest, ReplacedTracesAreAppendedInTheirOrder) {
    TraceEditorModel m;
    m.initialize(5);
    m.kill(2);
    m.kill(4);
    m.kill(1);
    EXPECT_EQ(m.trashed(), (List{1, 2, 4}));
    const size_t snapshots = m.history().size();
    m.appendReplaced({});
    EXPECT_EQ(m.history().size(), snapshots);
    m.appendReplaced({4, 1});
    EXPECT_EQ(m.channels(), (List{3, 5, 4, 1}));
    EXPECT_EQ(m.history().size(), snapshots + 1);
    m.discardChanges();
    EXPECT_EQ(m.channels(), (List{1, 2, 3, 4, 5}));
}

TEST(TrashedTracesModelTest, ReplaceOneByOneAndAll) {
    TrashedTracesModel t;
    t.initialize({2, 4, 7});
    EXPECT_TRUE(t.canReplaceAll());
    t.replace(7);
    t.replace(2);
    t.replace(9);
    EXPECT_EQ(t.replaced(), (List{7, 2}));
    EXPECT_EQ(t.listed(), (List{4}));
    t.replaceAll();
    EXPECT_EQ(t.replaced(), (List{7, 2, 4}));
    EXPECT_TRUE(t.listed().empty());
    EXPECT_FALSE(t.canReplaceAll());
}

} // namespace

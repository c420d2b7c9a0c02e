/*
 * Asks CirWinIcon for the icon of each listed action name, renders it at 16 by 16 pixels and
 * counts the fully opaque and the fully clear pixels, expecting some of both. A made-up name must
 * give a null icon.
 */
#include "CirWinIcons.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

const char* const kToolbarNames[] = {
    "FileSaveDocAction", "CirSettingsAction", "CirSheetsAction", "CirCheckAction", "CirNotationAction",
    "CirComponentsBarAction", "WindowShowTranAction", "TransientSettingsAction", "TransientStartAction",
    "TransientPauseAction", "TransientContinueAction", "TransientStopAction", "WindowShowACAction",
    "ACSettingsAction", "ACStartAction", "ACStopAction", "EditCopyAction", "EditCutAction",
    "EditPasteAction", "EditDeleteAction", "EditUndoAction", "EditRedoAction", "EditRotateLeftAction",
    "EditRotateRightAction", "EditMirrorAction", "EditFlipAction", "EditNextViewAction",
    "Edit45degreesAction", "EditRotateTextAction", "CirCursMoveAction", "CirCursLineAction",
    "CirCursHandAction", "CirCursPictAction", "CirCursRectAction", "CirCursOvalAction", "CirZoomInAction",
    "CirZoomOutAction", "CirFitScreenAction", "CirSelFitScreenAction", "WinFloatAction"};

TEST(CirWinIcons, EveryToolButtonHasAPictureOnATransparentGround)
{
    for (const char* name : kToolbarNames) {
        SCOPED_TRACE(name);
        const QIcon icon = CirWinIcon(name);
        ASSERT_FALSE(icon.isNull());
        const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        // The loops below read x and y up to 15, so a pixmap of another size has to end the test
        // here.
        ASSERT_EQ(image.size(), QSize(16, 16));
        int opaque = 0, clear = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                // Each comparison adds 0 or 1. A half transparent pixel, say alpha 128, counts
                // towards neither total.
                opaque += alpha == 255;
                clear += alpha == 0;
            }
        EXPECT_GT(opaque, 0);
        EXPECT_GT(clear, 0);
    }
    EXPECT_TRUE(CirWinIcon("NoSuchAction").isNull());
}

}  // namespace

/*
 * Registers the program's cursor pictures under fixed ids by walking one table. Each row joins an
 * id, a resource name and the pixel that does the pointing, and the resources are initialised
 * before the first picture is loaded.
 */
#include "ProgramCursors.h"

#include "Cursors.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

// Q_INIT_RESOURCE declares a function and so must stay outside any namespace.
static void InitCursorResources()
{
    // Needed when the resources are linked in from a static library, where they are not registered
    // by themselves.
    Q_INIT_RESOURCE(cursors);
}

namespace {

struct SProgramCursorItem {
    int id;
    // Bare name, without folder or extension.
    const char* file;
    QPoint hotSpot;
};

// Where each base picture of tools/make_cursors.py does its work. The open
// hand and the fist share theirs, so a picked-up object does not jump.
constexpr QPoint kPencilTip(1, 30);
constexpr QPoint kArrowTip(0, 0);
constexpr QPoint kFingerTip(6, 0);
constexpr QPoint kPalm(12, 13);
constexpr QPoint kCrossCentre(8, 8);

// The hot spot follows the base picture, not the badge: "hand", "handplus" and "handrectrb" all
// use kPalm.
constexpr SProgramCursorItem kProgramCursors[] = {
    {1, "draw", kPencilTip},
    {10, "arrow", kArrowTip},
    {11, "arrowplus", kArrowTip},
    {12, "arrowselect", kArrowTip},
    {13, "show", kFingerTip},
    {14, "hand", kPalm},
    {15, "grab", kPalm},
    {16, "showplus", kFingerTip},
    {17, "handplus", kPalm},
    {18, "grabplus", kPalm},
    {19, "showrb", kFingerTip},
    {20, "handrb", kPalm},
    {21, "grabrb", kPalm},
    {22, "showrbplus", kFingerTip},
    {23, "handrbplus", kPalm},
    {24, "grabrbplus", kPalm},
    {25, "showtext", kFingerTip},
    {26, "handtext", kPalm},
    {27, "grabtext", kPalm},
    {28, "handrect", kPalm},
    {29, "grabrect", kPalm},
    {30, "handrectplus", kPalm},
    {31, "grabrectplus", kPalm},
    {32, "handrectrb", kPalm},
    {33, "grabrectrb", kPalm},
    {34, "handrectrbplus", kPalm},
    {35, "grabrectrbplus", kPalm},
    {36, "point", kCrossCentre},
    {37, "pointplus", kCrossCentre},
    {38, "pictline", kCrossCentre},
    {39, "pictrect", kCrossCentre},
    {40, "pictoval", kCrossCentre},
};

}  // namespace

void RegisterProgramCursors()
{
    InitCursorResources();
    for (const SProgramCursorItem& cursor : kProgramCursors) {
        // Id 10 loads ":/cursors/arrow.png". A name with no matching resource gives a null pixmap,
        // not an error.
        const QPixmap picture(QStringLiteral(":/cursors/") + QString::fromLatin1(cursor.file) + QStringLiteral(".png"));
        ui::RegisterCursor(cursor.id, picture, cursor.hotSpot);
    }
}

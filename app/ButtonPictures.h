#pragma once
// The greyed pictures that tool buttons show while they are disabled.
#include <QPixmap>

class QAbstractButton;

// The classic disabled look of a small picture: every dark pixel becomes grey with a white
// pixel below and to the right of it, every other pixel becomes transparent. Three colours at
// most, whatever the picture held.
QPixmap GreyedPixmap(const QPixmap& picture);

// Gives button's icon the greyed form of its normal 16 x 16 picture as its disabled state, so
// that every style shows the same disabled picture. A button without an icon is left alone.
void AddGreyedPicture(QAbstractButton* button);

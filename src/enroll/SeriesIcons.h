#pragma once

#include <QPixmap>

// The pictures of the sample indicator column: the number of the current sample in a circle,
// and the mark of an evaluation (a green tick for success, a red cross for failure). Drawn,
// so they look the same under every style.
QPixmap SampleIcon(int sample, int size);
QPixmap EvaluationIcon(bool succeeded, int size);

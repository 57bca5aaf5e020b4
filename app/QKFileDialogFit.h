#pragma once

class QFileDialog;

// Gives Qt's own file dialog room for what it lists: a size that shows the
// name, size, type and date columns whole, columns that follow their
// contents, a sidebar wide enough for its folder names, and a file-type list
// that shows only the filter's name (its patterns are long). A dialog of the
// desktop's own kind has none of these parts and keeps its look.
void fitFileDialog(QFileDialog* dialog);

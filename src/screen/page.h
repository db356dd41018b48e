// Drawing a page of the document on rows 0-23.
#ifndef VADAZUD_SCREEN_PAGE_H
#define VADAZUD_SCREEN_PAGE_H

// Draws up to PageLength lines from NextLine (equal to TopLine on entry) and
// leaves NextLine on the line after the last one drawn.
void DrawPage();

// Empties rows 0-23 in the form of the current page drawing.
void ClearTextArea();

#endif

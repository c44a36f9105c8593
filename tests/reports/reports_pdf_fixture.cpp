// The PDF reader of the documents tests, built into this program too.
#include "../documents/pdf_reader_fixture.cpp"

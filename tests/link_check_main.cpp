// Linked with one folder library whole: the program links only when that
// library and the libraries it names supply every symbol it uses.
int main() { return 0; }

// The program of a link guard: it is never run; the link is the test.
int main() { return 0; }

// STUB: replaced by the start-up work.
int main() { return 0; }

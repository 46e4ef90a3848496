// The desktop game: the whole program on the SDL back end.
int main() { return 0; }

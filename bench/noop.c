/* The do-nothing program of the floor measurements, and the head of the generated payload
   (bench/run.sh appends random bytes to it, so the payload is a program that starts). */
int main(void) { return 0; }

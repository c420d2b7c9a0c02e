/* Exports its entry point only with a leading underscore; sets its first
   output to 42. */
int _step(double t, double* data)
{
    (void)t;
    data[1] = 42;
    return 0;
}

/* For one input and one output (two data elements): writes its output and
   then one element past the array. */
int over_init(double t, double* data)
{
    (void)t;
    data[2] = 1;
    return 0;
}

int over_main(double t, double* data)
{
    (void)t;
    data[1] = 99;
    data[2] = 1;
    return 0;
}

int fine_init(double t, double* data)
{
    (void)t;
    (void)data;
    return 0;
}

#pragma once
// The bare side of a bench reads results as the program reads them: a
// prepared statement's rows one at a time in the binary protocol into
// buffers of the columns' kinds, a text statement's rows streamed, never
// buffered whole first.
#include <mysql.h>

namespace bench {

// Every result of a statement just executed, read to its end and freed: the
// rows fetched, or -1 on an error (the statement's own error tells it).
long fetchPrepared(MYSQL_STMT* st);
// Every result of a text statement just sent: the rows, or -1 on an error.
long fetchText(MYSQL* m);

}  // namespace bench

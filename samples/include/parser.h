/* parser.h -- the calculator's expression parser. */
#ifndef PARSER_H
#define PARSER_H

#include "lexer.h"

#define MAX_DEPTH 32		/* parentheses inside one another */

/* Error codes: the index into the parser's message table. */
enum parse_error {
	PE_NONE,
	PE_EARLY_END,
	PE_NO_CLOSE,
	PE_NO_OPERAND,
	PE_DIVIDE,
	PE_OVERFLOW,
	PE_NO_VALUE,
	PE_TOO_DEEP,
	PE_LEFT_OVER
};

struct parser {
	struct lexer lex;
	struct token tok;	/* the token we are looking at */
	int depth;
	int error;
	int error_column;
};

int parse_line(const char *line, long long *result);
const char *parser_message(int code);

/* Supplied by the calculator: the value of a variable, 0 if it has none. */
int lookup_name(const char *name, long long *value);

#endif

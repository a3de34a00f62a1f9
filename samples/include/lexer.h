/* lexer.h -- tokens of the calculator's expressions. */
#ifndef LEXER_H
#define LEXER_H

#include <stddef.h>

#define NAME_MAX_LEN 31
#define LINE_MAX 256

enum token_kind {
	TK_END, TK_BLANK, TK_NUMBER, TK_NAME,
	TK_PLUS, TK_MINUS, TK_STAR, TK_SLASH, TK_PERCENT,
	TK_LPAREN, TK_RPAREN, TK_BAD
};

struct token {
	int kind;
	int column;			/* 1-based, for error messages */
	long long value;		/* TK_NUMBER only */
	char text[NAME_MAX_LEN + 1];	/* TK_NAME only */
};

struct lexer {
	const char *text;
	size_t length;
	size_t pos;
};

void lex_start(struct lexer *lx, const char *text, size_t length);
void lex_next(struct lexer *lx, struct token *tok);

#endif

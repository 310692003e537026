#include "gui/EncaixeTela.h"

#include <algorithm>

QRect EncaixarNaTela(QSize cliente, QMargins moldura, QRect disponivel)
{
    const int largura = std::max(
        1, std::min(cliente.width(), disponivel.width() - moldura.left() - moldura.right()));
    const int altura = std::max(
        1, std::min(cliente.height(), disponivel.height() - moldura.top() - moldura.bottom()));
    QRect janela(0, 0, largura + moldura.left() + moldura.right(),
                 altura + moldura.top() + moldura.bottom());
    janela.moveCenter(disponivel.center());
    // A frame bigger than the screen keeps its title bar and its left edge in view.
    janela.moveLeft(std::max(janela.left(), disponivel.left()));
    janela.moveTop(std::max(janela.top(), disponivel.top()));
    return {janela.left() + moldura.left(), janela.top() + moldura.top(), largura, altura};
}
